#include "game/bot/DeliveryTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/missions/BoxDelivery.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/PickupBox.h"
#include "game/state/Constants.h"

namespace bot {
namespace {

namespace math = engine::math;

const bool registered = BotTaskRegistry::instance().add(
    "delivery",
    "get on the delivery bike, ride to the parcel, load it by stopping there, ride it to the "
    "destination shown and stop to unload it and be paid",
    [](const BotTaskArgs&) { return std::make_unique<DeliveryTask>(); });

bool carriedBy(const engine::GameObject& parcel, const engine::GameObject& bike) {
  for (const engine::Transform* t = parcel.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &bike) return true;
  return false;
}

}  // namespace

BotStatus DeliveryTask::fail(Bot& bot, const std::string& why) {
  RouteDriver::release(bot);
  return BotStatus::failed("delivery: " + why);
}

BotStatus DeliveryTask::begin(Bot& bot) {
  if (!CustomGameManager::Instance.get())
    return BotStatus::failed("delivery: the scene has no mission manager to pay");
  BotStatus s = boarding_.begin(bot, kBike);
  if (s.state == BotStatus::State::Failed) return BotStatus::failed("delivery: " + s.reason);
  picker_ = boarding_.vehicle()->getComponent<PickupBox>();
  if (!picker_) return BotStatus::failed("delivery: the bike carries no parcel rack");
  delivery_ = picker_->Delivery;
  parcel_ = picker_->_box;
  pickUp_ = bot.engine().findObject(kPickUp);
  if (!delivery_ || !parcel_ || !pickUp_)
    return BotStatus::failed("delivery: no parcel, pick-up point or destinations in the scene");
  cashBefore_ = Constants::GetTotalCash();
  bot.say(fmt::format("delivery: walking to \"{}\", {:.1f} m", kBike, boarding_.walked()));
  return BotStatus::running();
}

BotStatus DeliveryTask::tick(Bot& bot) {
  if (bot.playerDead()) return fail(bot, "the player died");
  engine::GameObject* bike = boarding_.vehicle();
  // A bike that has delivered is taken away a few seconds after its rider gets off.
  if (!bike && stage_ < Stage::GetOff) return fail(bot, "the bike is gone");
  CustomGameManager* game = CustomGameManager::Instance.get();
  switch (stage_) {
    case Stage::Board: {
      BotStatus s = boarding_.getIn(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      if (s.state == BotStatus::State::Succeeded) {
        bot.say("delivery: " + s.reason);
        driver_.start(*bike, RouteDriver::pullOutTo(*bike, pickUp_->transform().position()));
        stage_ = Stage::ToPickUp;
        stageTime_ = bot.time();
      }
      return BotStatus::running();
    }
    case Stage::ToPickUp:
      if (!parcel_) return fail(bot, "the parcel vanished before it was picked up");
      if (driver_.step(bot) == RouteDriver::Progress::Arrived || carriedBy(*parcel_, *bike)) {
        stage_ = Stage::Loading;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 60) {
        return fail(bot, fmt::format("still {:.0f} m from the pick-up after 60 s ({})",
                                     driver_.remaining(), driver_.describe()));
      }
      return BotStatus::running();
    case Stage::Loading:
      RouteDriver::release(bot);
      if (parcel_ && carriedBy(*parcel_, *bike) && delivery_->DestinationPoint) {
        destination_.reset(&delivery_->DestinationPoint->gameObject());
        if (!destination_->activeInHierarchy())
          return fail(bot,
                      fmt::format("the destination \"{}\" is not shown", destination_->name()));
        bot.say(fmt::format(
            "delivery: parcel loaded at \"{}\"; to \"{}\", {:.0f} m", kPickUp, destination_->name(),
            math::distance(bike->transform().position(), destination_->transform().position())));
        driver_.start(*bike,
                      RouteDriver::pullOutTo(*bike, destination_->transform().position(), 4));
        stage_ = Stage::ToDestination;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 5) {
        return fail(bot, "stopped at the pick-up but the parcel was not loaded");
      }
      return BotStatus::running();
    case Stage::ToDestination:
      if (!parcel_) return fail(bot, "the parcel vanished on the way");
      if (driver_.step(bot) == RouteDriver::Progress::Arrived || !carriedBy(*parcel_, *bike)) {
        stage_ = Stage::Unloading;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 60) {
        return fail(bot,
                    fmt::format("still {:.0f} m from \"{}\" after 60 s ({})", driver_.remaining(),
                                destination_->name(), driver_.describe()));
      }
      return BotStatus::running();
    case Stage::Unloading: {
      RouteDriver::release(bot);
      const bool unloaded = parcel_ && !carriedBy(*parcel_, *bike);
      const bool paid = game && game->outcome() == CustomGameManager::Outcome::Completed;
      if (unloaded && paid) {
        const int cash = Constants::GetTotalCash() - cashBefore_;
        if (cash != game->missionCash())
          return fail(
              bot, fmt::format("paid ${} instead of the mission's ${}", cash, game->missionCash()));
        const engine::GameObject* panel = game->CongratulationScreen.get();
        if (!panel || !panel->activeInHierarchy())
          return fail(bot, "completed, but the completed panel does not show");
        const float off =
            math::distance(parcel_->transform().position(), destination_->transform().position());
        result_ = fmt::format(
            "delivery: parcel delivered to \"{}\" ({:.1f} m from its centre), "
            "paid ${}",
            destination_->name(), off, cash);
        bot.say(result_);
        stage_ = Stage::GetOff;
      } else if (bot.time() - stageTime_ > 5) {
        return fail(bot,
                    unloaded ? "unloaded, but nobody paid" : "stopped, but the parcel stayed on");
      }
      return BotStatus::running();
    }
    case Stage::GetOff: {
      BotStatus s = boarding_.leave(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      if (s.state == BotStatus::State::Succeeded) {
        stage_ = Stage::Done;
        return BotStatus::succeeded(result_ + "; got off the bike");
      }
      return BotStatus::running();
    }
    case Stage::Done:
      break;
  }
  return BotStatus::running();
}

std::string DeliveryTask::progress(Bot& bot) const {
  switch (stage_) {
    case Stage::Board:
      return boarding_.progress(bot);
    case Stage::ToPickUp:
      return fmt::format("riding to the pick-up, {:.0f} m left", driver_.remaining());
    case Stage::Loading:
      return "waiting for the parcel to load";
    case Stage::ToDestination:
      return fmt::format("riding to \"{}\", {:.0f} m left",
                         destination_ ? destination_->name() : "?", driver_.remaining());
    case Stage::Unloading:
      return "waiting for the parcel to unload and the pay";
    case Stage::GetOff:
      return "getting off";
    case Stage::Done:
      return "done";
  }
  return "";
}

}  // namespace bot
