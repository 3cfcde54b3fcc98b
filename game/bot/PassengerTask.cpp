/*
 * Supplies the taxi ride's own checks to the errand sequence in ErrandTask. prepare finds the
 * sensor, arrow and fare that the other hooks read, loaded sets the destination and starts the
 * clock for judging the arrow, onTheWay collects the worst arrow error, and delivered judges it.
 * Hooks that return a string use an empty one for success and a reason for failure.
 */
#include "game/bot/PassengerTask.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/missions/AgentPick.h"
#include "game/missions/PickAgent.h"
#include "game/missions/TargetLocator.h"

namespace bot {
namespace {

namespace math = engine::math;
using engine::Vector3;

const bool registered = BotTaskRegistry::instance().add(
    "passenger",
    "get into the taxi, drive to the fare and stop, let them in, follow the arrow to their "
    "destination and stop to let them out and be paid",
    [](const BotTaskArgs&) { return std::make_unique<PassengerTask>(); });

using engine::math::flat;

}  // namespace

PassengerTask::PassengerTask()
    : ErrandTask({"passenger", kTaxi, kPickUp, "the fare", "driving", "got out of the taxi", 8.0,
                  false}) {}

// Unsigned angle, so left and right errors count alike: an arrow facing (0, 0, 1) with the way at
// (1, 0, 1) gives 45. Anything that cannot be measured, including a direction shorter than a
// centimetre, gives 180, the worst value, and so never passes for a good reading.
float PassengerTask::arrowError() const {
  if (!locator_ || !locator_->Pointer || !destination()) return 180.0f;
  const engine::Transform& arrow = *locator_->Pointer;
  const Vector3 way = flat(destination()->transform().position() - arrow.position());
  const Vector3 facing = flat(arrow.forward());
  if (math::sqrMagnitude(way) < 1e-4f || math::sqrMagnitude(facing) < 1e-4f) return 180.0f;
  return std::fabs(math::signedAngle(facing, way, math::kUp));
}

std::string PassengerTask::prepare(Bot& bot, engine::GameObject& taxi) {
  pick_ = taxi.getComponentInChildren<PickAgent>();
  locator_ = taxi.getComponent<TargetLocator>();
  fare_ = bot.engine().findObjectOfType<AgentPick>();
  if (!pick_ || !locator_ || !fare_ || !pick_->DestinationPoint)
    return "the taxi needs a fare sensor and an arrow, and the scene a fare and a destination";
  return "";
}

// Climbs the whole parent chain, since the fare may hang under a seat or other child of the taxi
// and not directly under it.
bool PassengerTask::onBoard(const engine::GameObject& taxi) const {
  if (!fare_ || !fare_->canSit) return false;
  for (const engine::Transform* t = fare_->transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &taxi) return true;
  return false;
}

// Not the opposite of onBoard: it wants no parent at all, so a fare attached to some other object
// is neither on nor off board.
bool PassengerTask::offBoard(const engine::GameObject&) const {
  return fare_ && !fare_->gameObject().transform().parent();
}

// The destination is set first because the checks below and arrowError read it.
std::string PassengerTask::loaded(Bot& bot, engine::GameObject&, double waited) {
  setDestination(pick_->DestinationPoint.get());
  if (!destination()->activeInHierarchy()) return "the fare sat down but no destination shows";
  if (!locator_->canShowTarget || locator_->target.get() != &destination()->transform() ||
      !locator_->Pointer->gameObject().activeInHierarchy())
    return "the fare sat down but the arrow does not show the destination";
  bot.say(fmt::format("passenger: the fare sat down {:.1f} s after the stop", waited));
  leftAt_ = bot.time();
  return "";
}

void PassengerTask::onTheWay(Bot& bot) {
  // Once the arrow has had a moment to turn, it must keep pointing the way.
  if (bot.time() - leftAt_ > 3.0 && driver().remaining() > 15) {
    // Samples stop within 15 m of the end, where a small sideways offset swings the bearing
    // widely: 5 m aside is about 9 degrees at 30 m but 45 at 5 m. Only the maximum is kept, so one
    // bad sample decides.
    worstArrowOnTheWay_ = std::max(worstArrowOnTheWay_, arrowError());
    ++arrowSamples_;
  }
}

std::string PassengerTask::delivered(Bot&, int cash, std::string& line) {
  // With no samples the worst error is still 0 and would look perfect, hence the separate count.
  if (arrowSamples_ == 0 || worstArrowOnTheWay_ > 25.0f)
    return fmt::format("the arrow strayed {:.0f} degrees from the way", worstArrowOnTheWay_);
  if (locator_ && locator_->Pointer && locator_->Pointer->gameObject().activeSelf())
    return "the arrow still shows after the drop";
  // Reported only; no distance makes the ride fail here.
  const float off =
      math::distance(fare_->transform().position(), destination()->transform().position());
  line = fmt::format(
      "passenger: the fare got out at \"{}\" ({:.1f} m from its centre), the arrow within "
      "{:.0f} degrees of the way, paid ${}",
      destination()->name(), off, worstArrowOnTheWay_, cash);
  return "";
}

}  // namespace bot
