#include "game/bot/VehicleBoarding.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"

namespace bot {
namespace {

namespace math = engine::math;
using engine::Vector3;

Vector3 flat(const Vector3& v) {
  return {v.x, 0, v.z};
}

}  // namespace

bool VehicleBoarding::start(Bot& bot, engine::GameObject* vehicle, std::string& why) {
  vehicle_ = vehicle;
  handle_ = nullptr;
  if (!vehicle) {
    why = "no vehicle";
    return false;
  }
  if (auto* car = vehicle->getComponent<CarComponents>())
    handle_ = car->handleTrigger;
  else if (auto* bike = vehicle->getComponent<BikeComponents>())
    handle_ = bike->handleTrigger;
  if (!handle_) {
    why = fmt::format("\"{}\" has no handle point", vehicle->name());
    return false;
  }
  drive_ = nullptr;
  if (engine::GameObject* p = bot.player()) drive_ = p->getComponent<DriveVehicle>();
  if (!drive_) {
    why = "the player cannot get into vehicles";
    return false;
  }
  progress_ = Progress::Walking;
  walked_ = false;
  startedAt_ = bot.time();
  return walker_.start(bot, handle_->transform().position(), why);
}

VehicleBoarding::Progress VehicleBoarding::step(Bot& bot, std::string& why) {
  if (!vehicle_ || !handle_ || !drive_) {
    why = "the vehicle is gone";
    return progress_ = Progress::Failed;
  }
  switch (progress_) {
    case Progress::Walking: {
      NavWalker::Progress p = NavWalker::Progress::Arrived;
      if (!walked_) p = walker_.step(bot, why);
      if (p == NavWalker::Progress::Stuck) return progress_ = Progress::Failed;
      if (p == NavWalker::Progress::Arrived) {
        // Off the walkable ground the last steps go straight for the handle.
        walked_ = true;
        if (engine::GameObject* player = bot.player()) {
          const Vector3 to = flat(handle_->transform().position() - player->transform().position());
          bot.steer(glm::length(to) > 0.2f ? math::normalized(to) * 0.5f : Vector3{0});
        }
        if (bot.time() - startedAt_ > kWalkSeconds) {
          why = "never reached the handle";
          return progress_ = Progress::Failed;
        }
      }
      // Close to the handle the get-in button shows: press it.
      if (engine::GameObject* button = bot.engine().findObject(kGetInButton);
          button && button->activeInHierarchy()) {
        bot.stopMoving();
        if (!bot.pressButton(kGetInButton, why)) return progress_ = Progress::Failed;
        pressedAt_ = bot.time();
        progress_ = Progress::Entering;
      }
      return progress_;
    }
    case Progress::Entering:
      bot.stopMoving();
      if (drive_->playerCarStatus == PlayerCarStatus::Sit ||
          drive_->playerBikeStatus == PlayerBikeStatus::Sit)
        return progress_ = Progress::Seated;
      if (bot.time() - pressedAt_ > kSequenceSeconds) {
        why = "never got into the seat";
        return progress_ = Progress::Failed;
      }
      return progress_;
    case Progress::Seated:
    case Progress::Failed:
      break;
  }
  return progress_;
}

bool VehicleBoarding::getOut(Bot& bot, std::string& why) {
  return bot.pressButton(kGetOutButton, why);
}

bool VehicleBoarding::leftVehicle() const {
  return drive_ && !drive_->inSequence();
}

}  // namespace bot
