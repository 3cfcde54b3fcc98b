/*
 * Runs one gunnery flight as a phase machine that tick steps through from Board to Attack.
 * FlightPilot does the walking, boarding and flying, while this code picks the phase, works the
 * trigger and judges the result. begin has to succeed first, since tick uses the aeroplane and
 * target it finds without checking them again. A hit is read off the scene, by looking for a burst
 * object close enough to the target's box.
 */
#include "game/bot/FlightGunsTask.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"

namespace bot {
namespace {

// The flag exists for its initialiser, which adds the task to the registry during static
// initialisation.
const bool registered = BotTaskRegistry::instance().add(
    "flight:guns",
    "board the aeroplane, take off, fly at the gunnery target and fire the nose gun until a round "
    "bursts on it",
    [](const BotTaskArgs&) { return std::make_unique<FlightGunsTask>(); });

constexpr float kClimbOut = 25;    // m above the strip before turning to the target
// At that speed a round fired from 600 m needs about 1.5 s to arrive.
constexpr float kFireRange = 600;  // m: rounds fly about 400 m/s
constexpr float kBreakOff = 120;   // m: closer than this the run has failed
constexpr float kMargin = 2.5f;    // m off the target's faces a burst still counts

}  // namespace

// Restarts the phase clock too, so the time limit in Attack counts from the moment the climb-out
// ended.
void FlightGunsTask::setPhase(Bot& bot, Phase p, const std::string& what) {
  phase_ = p;
  phaseStart_ = bot.time();
  bot.say(fmt::format("flight:guns: {} at {:.1f} s", what, bot.time()));
}

BotStatus FlightGunsTask::begin(Bot& bot) {
  std::string why;
  if (!pilot_.begin(bot, kPlane, kBoardingZone, why))
    return BotStatus::failed("flight:guns: " + why);
  target_ = bot.engine().findObject(kTarget);
  if (!target_)
    return BotStatus::failed(fmt::format("flight:guns: no object named \"{}\"", kTarget));
  const auto* box = target_->getComponent<engine::BoxCollider>();
  if (!box) return BotStatus::failed("flight:guns: the target has no box to hit");
  // Half extents along the world axes, taken once here; a turn of the target is not reckoned in.
  targetHalf_ = box->size() * target_->transform().lossyScale() * 0.5f;
  setPhase(bot, Phase::Board, "walking to the aeroplane");
  return BotStatus::running();
}

// Tests each axis apart against the target's present position: with a half width of 5 m, a burst
// up to 7.5 m from the centre on x counts. `where` is written only on a hit.
bool FlightGunsTask::burstOnTarget(Bot& bot, engine::Vector3& where) const {
  const engine::Vector3 c = target_->transform().position();
  for (engine::Transform* t : bot.engine().findObjectsOfType<engine::Transform>()) {
    if (t->gameObject().name() != kBurst) continue;
    const engine::Vector3 d = glm::abs(t->position() - c);
    if (d.x <= targetHalf_.x + kMargin && d.y <= targetHalf_.y + kMargin &&
        d.z <= targetHalf_.z + kMargin) {
      where = t->position();
      return true;
    }
  }
  return false;
}

BotStatus FlightGunsTask::tick(Bot& bot) {
  ++frame_;
  // Boarding returns early, so nothing below runs while the player is still on foot.
  if (phase_ == Phase::Board) {
    const BotStatus s = pilot_.board(bot);
    if (s.state == BotStatus::State::Failed) return BotStatus::failed("flight:guns: " + s.reason);
    if (s.done()) setPhase(bot, Phase::TakeOff, "on board, full throttle down the strip");
    return BotStatus::running();
  }
  const FlightPilot::Instruments in = FlightPilot::read(*pilot_.plane());
  const engine::Vector3 aim = target_->transform().position();
  const float range = glm::length(aim - in.position);
  switch (phase_) {
    case Phase::TakeOff: {
      const BotStatus s = pilot_.takeOff(bot, kClimbOut);
      if (s.state == BotStatus::State::Failed) return BotStatus::failed("flight:guns: " + s.reason);
      if (s.done())
        setPhase(bot, Phase::Attack, fmt::format("{}, {:.0f} m to the target", s.reason, range));
      break;
    }
    // Bank stays within 15 degrees and pitch between 8 down and 4 up. In level flight 20 m above
    // the target's height, steerTo asks for 0.25 * -20, or 5 degrees nose down; from 40 m above,
    // the -8 limit holds it.
    case Phase::Attack: {
      // Nose on the target: bank onto its bearing, pitch onto its height; full power keeps the
      // finger on the stick the whole run.
      pilot_.fly(bot, pilot_.steerTo(in, headingTo(in.position, aim), aim.y, 15, 4, -8), 1.0f);
      const bool inRange = range < kFireRange;
      // The trigger is the "Fire1" button, held as the keyboard or the HUD's "FIRE" holds it: a
      // finger on "FIRE" would leave the touch law no free pointer to steer with.
      bot.setFire(inRange);
      // A negative value means no shot yet, so the start time is taken once and survives a later
      // drop out of range.
      if (inRange && firingSince_ < 0) {
        firingSince_ = bot.time();
        bot.say(fmt::format("flight:guns: firing from {:.0f} m at {:.1f} s", range, bot.time()));
      }
      engine::Vector3 hit{0};
      // The search walks the scene's transforms, so it runs on every third frame only; a burst
      // must last three frames to be sure of being seen.
      if (inRange && frame_ % 3 == 0 && burstOnTarget(bot, hit)) {
        // Let go of the trigger before finishing, as no later tick would do it.
        bot.setFire(false);
        phase_ = Phase::Done;
        return BotStatus::succeeded(
            fmt::format("flight:guns: a round burst on the target at ({:.0f}, {:.0f}, {:.0f}), "
                        "fired from {:.0f} m "
                        "for {:.1f} s",
                        hit.x, hit.y, hit.z, range, bot.time() - firingSince_));
      }
      // Comes after the hit test, so a burst found in this same frame still wins.
      if (range < kBreakOff)
        return BotStatus::failed(fmt::format("flight:guns: no hit before {:.0f} m", range));
      if (bot.time() - phaseStart_ > 90)
        return BotStatus::failed("flight:guns: never got to the target");
      break;
    }
    default:
      break;
  }
  // Height is measured from where the aeroplane stood at the start. Only Attack is checked,
  // because the take-off run is itself below 1 m.
  if (in.position.y - pilot_.stripY() < 1 && phase_ == Phase::Attack)
    return BotStatus::failed("flight:guns: flew into the ground");
  return BotStatus::running();
}

std::string FlightGunsTask::progress(Bot& bot) const {
  (void)bot;
  const engine::GameObject* plane = pilot_.plane();
  // There is no aeroplane to read until begin has found one.
  if (!plane) return "no aeroplane";
  const FlightPilot::Instruments in = FlightPilot::read(*plane);
  return fmt::format(
      "phase {}, at ({:.0f}, {:.0f}, {:.0f}) {:.0f} m/s, heading {:.0f}, pitch {:.0f}",
      static_cast<int>(phase_), in.position.x, in.position.y, in.position.z, in.speed, in.heading,
      in.pitch);
}

}  // namespace bot
