#include "game/bot/VehicleBoarding.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"
#include "kits/driving/ControlManager.h"

namespace bot {

namespace math = engine::math;
using engine::Vector3;

BotStatus VehicleBoarding::begin(Bot& bot, const std::string& vehicleName) {
  engine::Engine& e = bot.engine();
  name_ = vehicleName;
  vehicle_ = e.findObject(vehicleName);
  if (!vehicle_) return BotStatus::failed(fmt::format("no vehicle named \"{}\"", vehicleName));
  if (auto* car = vehicle_->getComponent<CarComponents>())
    handle_ = car->handleTrigger;
  else if (auto* bike = vehicle_->getComponent<BikeComponents>())
    handle_ = bike->handleTrigger;
  if (!handle_) return BotStatus::failed(fmt::format("\"{}\" has no handle point", vehicleName));
  if (engine::GameObject* p = bot.player()) drive_ = p->getComponent<DriveVehicle>();
  if (!drive_) return BotStatus::failed("the player cannot get into vehicles");
  if (auto* controls = e.findObjectOfType<driving::ControlManager>())
    controls->setControlMode(static_cast<int>(driving::ControlMode::touch));
  std::string why;
  if (!walker_.start(bot, handle_->transform().position(), why))
    return BotStatus::failed(fmt::format("to \"{}\": {}", vehicleName, why));
  stage_ = Stage::Walk;
  walked_ = false;
  stageTime_ = bot.time();
  return BotStatus::running();
}

bool VehicleBoarding::seated() const {
  return drive_ && (drive_->playerCarStatus == PlayerCarStatus::Sit ||
                    drive_->playerBikeStatus == PlayerBikeStatus::Sit);
}

BotStatus VehicleBoarding::getIn(Bot& bot) {
  if (!vehicle_ || !handle_) return BotStatus::failed(fmt::format("\"{}\" is gone", name_));
  std::string why;
  switch (stage_) {
    case Stage::Walk: {
      NavWalker::Progress p = NavWalker::Progress::Arrived;
      if (!walked_) p = walker_.step(bot, why);
      if (p == NavWalker::Progress::Stuck)
        return BotStatus::failed(fmt::format("walking to \"{}\": {}", name_, why));
      if (p == NavWalker::Progress::Arrived) {
        // Off the walkable ground the last steps go straight for the handle.
        walked_ = true;
        if (engine::GameObject* player = bot.player()) {
          Vector3 to = handle_->transform().position() - player->transform().position();
          to.y = 0;
          bot.steer(glm::length(to) > 0.2f ? math::normalized(to) * 0.5f : Vector3{0});
        }
        if (bot.time() - stageTime_ > 60)
          return BotStatus::failed(fmt::format("never reached the handle of \"{}\"", name_));
      }
      if (engine::GameObject* button = bot.engine().findObject("GetInButton");
          button && button->activeInHierarchy()) {
        bot.stopMoving();
        if (!bot.pressButton("GetInButton", why))
          return BotStatus::failed(fmt::format("the get-in button: {}", why));
        stage_ = Stage::GetIn;
        stageTime_ = bot.time();
      }
      return BotStatus::running();
    }
    case Stage::GetIn:
      bot.stopMoving();
      if (seated()) {
        seatedAfter_ = bot.time() - stageTime_;
        stage_ = Stage::Seated;
        return BotStatus::succeeded(
            fmt::format("seated in \"{}\" {:.1f} s after the get-in button", name_, seatedAfter_));
      }
      if (bot.time() - stageTime_ > 20)
        return BotStatus::failed(fmt::format("never got into the seat of \"{}\"", name_));
      return BotStatus::running();
    case Stage::Seated:
      return BotStatus::succeeded("seated");
    case Stage::GetOut:
    case Stage::Out:
      break;
  }
  return BotStatus::failed("not boarding");
}

BotStatus VehicleBoarding::getOut(Bot& bot) {
  std::string why;
  switch (stage_) {
    case Stage::Seated:
      if (!bot.pressButton("GetOutButton", why))
        return BotStatus::failed(fmt::format("the get-out button: {}", why));
      stage_ = Stage::GetOut;
      stageTime_ = bot.time();
      return BotStatus::running();
    case Stage::GetOut:
      // The press reaches the game a frame later: out means no longer seated and no sequence.
      if (drive_ && !drive_->inSequence() && !seated()) {
        stage_ = Stage::Out;
        return BotStatus::succeeded(fmt::format("out of \"{}\"", name_));
      }
      if (bot.time() - stageTime_ > 20)
        return BotStatus::failed(fmt::format("never got out of \"{}\"", name_));
      return BotStatus::running();
    case Stage::Out:
      return BotStatus::succeeded(fmt::format("out of \"{}\"", name_));
    case Stage::Walk:
    case Stage::GetIn:
      break;
  }
  return BotStatus::failed("not seated");
}

std::string VehicleBoarding::progress(Bot& bot) const {
  switch (stage_) {
    case Stage::Walk:
      return fmt::format("{:.1f} m from \"{}\"", walker_.remaining(bot), name_);
    case Stage::GetIn:
      return fmt::format("getting into \"{}\"", name_);
    case Stage::Seated:
      return fmt::format("in \"{}\"", name_);
    case Stage::GetOut:
      return fmt::format("getting out of \"{}\"", name_);
    case Stage::Out:
      return fmt::format("out of \"{}\"", name_);
  }
  return "";
}

}  // namespace bot
