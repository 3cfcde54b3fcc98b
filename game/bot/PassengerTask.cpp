#include "game/bot/PassengerTask.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/missions/AgentPick.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/PickAgent.h"
#include "game/missions/TargetLocator.h"
#include "game/state/Constants.h"

namespace bot {
namespace {

namespace math = engine::math;
using engine::Vector3;

const bool registered = BotTaskRegistry::instance().add(
    "passenger",
    "get into the taxi, drive to the fare and stop, let them in, follow the arrow to their "
    "destination and stop to let them out and be paid",
    [](const BotTaskArgs&) { return std::make_unique<PassengerTask>(); });

bool inside(const engine::GameObject& who, const engine::GameObject& vehicle) {
  for (const engine::Transform* t = who.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &vehicle) return true;
  return false;
}

Vector3 flat(const Vector3& v) {
  return {v.x, 0, v.z};
}

}  // namespace

BotStatus PassengerTask::fail(Bot& bot, const std::string& why) {
  RouteDriver::release(bot);
  return BotStatus::failed("passenger: " + why);
}

float PassengerTask::arrowError() const {
  if (!locator_ || !locator_->Pointer || !destination_) return 180.0f;
  const engine::Transform& arrow = *locator_->Pointer;
  const Vector3 way = flat(destination_->transform().position() - arrow.position());
  const Vector3 facing = flat(arrow.forward());
  if (math::sqrMagnitude(way) < 1e-4f || math::sqrMagnitude(facing) < 1e-4f) return 180.0f;
  return std::fabs(math::signedAngle(facing, way, math::kUp));
}

BotStatus PassengerTask::begin(Bot& bot) {
  if (!CustomGameManager::Instance.get())
    return BotStatus::failed("passenger: the scene has no mission manager to pay");
  BotStatus s = boarding_.begin(bot, kTaxi);
  if (s.state == BotStatus::State::Failed) return BotStatus::failed("passenger: " + s.reason);
  engine::GameObject& taxi = *boarding_.vehicle();
  pick_ = taxi.getComponentInChildren<PickAgent>();
  locator_ = taxi.getComponent<TargetLocator>();
  fare_ = bot.engine().findObjectOfType<AgentPick>();
  pickUp_ = bot.engine().findObject(kPickUp);
  if (!pick_ || !locator_ || !fare_ || !pickUp_ || !pick_->DestinationPoint)
    return BotStatus::failed(
        "passenger: the taxi needs a fare sensor and an arrow, and the scene a fare, a pick-up "
        "point and a destination");
  destination_ = pick_->DestinationPoint;
  cashBefore_ = Constants::GetTotalCash();
  bot.say(fmt::format("passenger: walking to \"{}\", {:.1f} m", kTaxi, boarding_.walked()));
  return BotStatus::running();
}

BotStatus PassengerTask::tick(Bot& bot) {
  if (bot.playerDead()) return fail(bot, "the player died");
  engine::GameObject* taxi = boarding_.vehicle();
  // A taxi that has carried its fare is taken away a few seconds after its driver leaves it.
  if (!taxi && stage_ < Stage::GetOut) return fail(bot, "the taxi is gone");
  CustomGameManager* game = CustomGameManager::Instance.get();
  switch (stage_) {
    case Stage::Board: {
      BotStatus s = boarding_.getIn(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      if (s.state == BotStatus::State::Succeeded) {
        bot.say("passenger: " + s.reason);
        driver_.start(*taxi, RouteDriver::pullOutTo(*taxi, pickUp_->transform().position()));
        stage_ = Stage::ToFare;
        stageTime_ = bot.time();
      }
      return BotStatus::running();
    }
    case Stage::ToFare:
      if (!fare_) return fail(bot, "the fare vanished before the taxi came");
      if (driver_.step(bot) == RouteDriver::Progress::Arrived) {
        stage_ = Stage::Boarding;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 60) {
        return fail(bot, fmt::format("still {:.0f} m from the fare after 60 s ({})",
                                     driver_.remaining(), driver_.describe()));
      }
      return BotStatus::running();
    case Stage::Boarding:
      RouteDriver::release(bot);
      if (fare_ && fare_->canSit && inside(fare_->gameObject(), *taxi)) {
        if (!destination_->activeInHierarchy())
          return fail(bot, "the fare sat down but no destination shows");
        if (!locator_->canShowTarget || locator_->target.get() != &destination_->transform() ||
            !locator_->Pointer->gameObject().activeInHierarchy())
          return fail(bot, "the fare sat down but the arrow does not show the destination");
        bot.say(fmt::format(
            "passenger: the fare sat down {:.1f} s after the stop; to \"{}\", "
            "{:.0f} m",
            bot.time() - stageTime_, destination_->name(),
            math::distance(taxi->transform().position(), destination_->transform().position())));
        driver_.start(*taxi,
                      RouteDriver::pullOutTo(*taxi, destination_->transform().position(), 4));
        stage_ = Stage::ToDestination;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 8) {
        return fail(bot, "stopped by the fare but they never sat down in the taxi");
      }
      return BotStatus::running();
    case Stage::ToDestination: {
      if (!fare_) return fail(bot, "the fare vanished on the way");
      // Once the arrow has had a moment to turn, it must keep pointing the way.
      if (bot.time() - stageTime_ > 3.0 && driver_.remaining() > 15) {
        worstArrowOnTheWay_ = std::max(worstArrowOnTheWay_, arrowError());
        ++arrowSamples_;
      }
      if (driver_.step(bot) == RouteDriver::Progress::Arrived ||
          !inside(fare_->gameObject(), *taxi)) {
        stage_ = Stage::Alighting;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 60) {
        return fail(bot,
                    fmt::format("still {:.0f} m from \"{}\" after 60 s ({})", driver_.remaining(),
                                destination_->name(), driver_.describe()));
      }
      return BotStatus::running();
    }
    case Stage::Alighting: {
      RouteDriver::release(bot);
      const bool out = fare_ && !fare_->gameObject().transform().parent();
      const bool paid = game && game->outcome() == CustomGameManager::Outcome::Completed;
      if (out && paid) {
        const int cash = Constants::GetTotalCash() - cashBefore_;
        if (cash != game->missionCash())
          return fail(
              bot, fmt::format("paid ${} instead of the mission's ${}", cash, game->missionCash()));
        const engine::GameObject* panel = game->CongratulationScreen.get();
        if (!panel || !panel->activeInHierarchy())
          return fail(bot, "completed, but the completed panel does not show");
        if (arrowSamples_ == 0 || worstArrowOnTheWay_ > 25.0f)
          return fail(bot, fmt::format("the arrow strayed {:.0f} degrees from the way",
                                       worstArrowOnTheWay_));
        if (locator_ && locator_->Pointer && locator_->Pointer->gameObject().activeSelf())
          return fail(bot, "the arrow still shows after the drop");
        const float off =
            math::distance(fare_->transform().position(), destination_->transform().position());
        result_ = fmt::format(
            "passenger: the fare got out at \"{}\" ({:.1f} m from its centre), the arrow within "
            "{:.0f} degrees of the way, paid ${}",
            destination_->name(), off, worstArrowOnTheWay_, cash);
        bot.say(result_);
        stage_ = Stage::GetOut;
      } else if (bot.time() - stageTime_ > 5) {
        return fail(bot,
                    out ? "the fare got out, but nobody paid" : "stopped, but the fare stayed in");
      }
      return BotStatus::running();
    }
    case Stage::GetOut: {
      BotStatus s = boarding_.leave(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      if (s.state == BotStatus::State::Succeeded) {
        stage_ = Stage::Done;
        return BotStatus::succeeded(result_ + "; got out of the taxi");
      }
      return BotStatus::running();
    }
    case Stage::Done:
      break;
  }
  return BotStatus::running();
}

std::string PassengerTask::progress(Bot& bot) const {
  switch (stage_) {
    case Stage::Board:
      return boarding_.progress(bot);
    case Stage::ToFare:
      return fmt::format("driving to the fare, {:.0f} m left", driver_.remaining());
    case Stage::Boarding:
      return "waiting for the fare to get in";
    case Stage::ToDestination:
      return fmt::format("driving to \"{}\", {:.0f} m left",
                         destination_ ? destination_->name() : "?", driver_.remaining());
    case Stage::Alighting:
      return "waiting for the fare to get out and pay";
    case Stage::GetOut:
      return "getting out";
    case Stage::Done:
      return "done";
  }
  return "";
}

}  // namespace bot
