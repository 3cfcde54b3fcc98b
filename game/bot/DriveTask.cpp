#include "game/bot/DriveTask.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"
#include "kits/driving/ControlManager.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehiclePhysics.h"

namespace bot {
namespace {

namespace math = engine::math;
using engine::Vector3;

const bool registered = BotTaskRegistry::instance().add(
    "drive",
    "walk to a parked vehicle (--target, default \"ParkedCarRed\"), get in by the on-screen "
    "button, drive a stretch, stop and get out",
    [](const BotTaskArgs& args) {
      return std::make_unique<DriveTask>(args.target.empty() ? DriveTask::kDefaultTarget
                                                             : args.target);
    });

Vector3 flat(const Vector3& v) {
  return {v.x, 0, v.z};
}

}  // namespace

Vector3 DriveTask::vehiclePosition() const {
  return vehicle_ ? vehicle_->transform().position() : Vector3{0};
}

BotStatus DriveTask::begin(Bot& bot) {
  engine::Engine& e = bot.engine();
  vehicle_ = e.findObject(target_);
  if (!vehicle_) return BotStatus::failed(fmt::format("drive: no vehicle named \"{}\"", target_));
  if (auto* car = vehicle_->getComponent<CarComponents>())
    handle_ = car->handleTrigger;
  else if (auto* bike = vehicle_->getComponent<BikeComponents>())
    handle_ = bike->handleTrigger;
  if (!handle_) return BotStatus::failed(fmt::format("drive: \"{}\" has no handle point", target_));
  if (engine::GameObject* p = bot.player()) drive_ = p->getComponent<DriveVehicle>();
  if (!drive_) return BotStatus::failed("drive: the player cannot get into vehicles");
  // On-screen controls, as a player chooses them.
  if (auto* controls = e.findObjectOfType<driving::ControlManager>())
    controls->setControlMode(static_cast<int>(driving::ControlMode::touch));
  std::string why;
  if (!walker_.start(bot, handle_->transform().position(), why))
    return BotStatus::failed(fmt::format("drive: to \"{}\": {}", target_, why));
  stageTime_ = bot.time();
  bot.say(fmt::format("drive: walking to \"{}\", {:.1f} m", target_, walker_.plannedLength()));
  return BotStatus::running();
}

void DriveTask::steerTowards(Bot& bot, const Vector3& point) {
  const engine::Transform& t = vehicle_->transform();
  const float angle = math::signedAngle(flat(t.forward()), flat(point - t.position()), math::kUp);
  bot.controls().setButton("SteerLeft", angle < -4.0f);
  bot.controls().setButton("SteerRight", angle > 4.0f);
}

void DriveTask::release(Bot& bot) {
  for (const char* b : {"Throttle", "Brake", "SteerLeft", "SteerRight"})
    bot.controls().setButton(b, false);
}

BotStatus DriveTask::tick(Bot& bot) {
  if (bot.playerDead()) return BotStatus::failed("drive: the player died");
  if (!vehicle_) return BotStatus::failed(fmt::format("drive: \"{}\" is gone", target_));
  std::string why;
  auto* ai = vehicle_->getComponent<driving::TrafficAI>();
  switch (stage_) {
    case Stage::Walk: {
      NavWalker::Progress p = NavWalker::Progress::Arrived;
      if (!walked_) p = walker_.step(bot, why);
      if (p == NavWalker::Progress::Stuck)
        return BotStatus::failed(fmt::format("drive: walking to \"{}\": {}", target_, why));
      if (p == NavWalker::Progress::Arrived) {
        // Off the walkable ground the last steps go straight for the handle.
        walked_ = true;
        if (engine::GameObject* player = bot.player()) {
          const Vector3 to = flat(handle_->transform().position() - player->transform().position());
          bot.steer(glm::length(to) > 0.2f ? math::normalized(to) * 0.5f : Vector3{0});
        }
        if (bot.time() - stageTime_ > 60)
          return BotStatus::failed("drive: never reached the handle");
      }
      // Close to the handle the get-in button shows: press it.
      if (engine::GameObject* button = bot.engine().findObject("GetInButton");
          button && button->activeInHierarchy()) {
        bot.stopMoving();
        if (!bot.pressButton("GetInButton", why))
          return BotStatus::failed(fmt::format("drive: the get-in button: {}", why));
        stage_ = Stage::GetIn;
        stageTime_ = bot.time();
        bot.say("drive: pressed the get-in button");
      }
      return BotStatus::running();
    }
    case Stage::GetIn:
      bot.stopMoving();
      if (drive_->playerCarStatus == PlayerCarStatus::Sit ||
          drive_->playerBikeStatus == PlayerBikeStatus::Sit) {
        bot.say(fmt::format("drive: seated in \"{}\" after {:.1f} s", target_,
                            bot.time() - stageTime_));
        stage_ = Stage::Seated;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 20) {
        return BotStatus::failed("drive: never got into the seat");
      }
      return BotStatus::running();
    case Stage::Seated:
      // Off we go along the way the vehicle faces, onto the road beside it.
      start_ = vehiclePosition();
      heading_ = math::normalized(flat(vehicle_->transform().forward()));
      stage_ = Stage::Drive;
      stageTime_ = bot.time();
      return BotStatus::running();
    case Stage::Drive: {
      // Parked at the kerb with the door to the road: pull out to the left into the lane beside
      // it and keep to that line, aiming a little ahead.
      const Vector3 left = -math::normalized(glm::cross(math::kUp, heading_));
      const float along = glm::dot(flat(vehiclePosition() - start_), heading_);
      steerTowards(bot, start_ + heading_ * (along + (along < 8 ? 6.0f : 20.0f)) + left * kPullOut);
      bot.controls().setButton("Throttle", true);
      driven_ = along;
      if (along >= kStretch) {
        release(bot);
        stage_ = Stage::Stop;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 30) {
        release(bot);
        return BotStatus::failed(fmt::format("drive: only {:.1f} m in 30 s", along));
      }
      return BotStatus::running();
    }
    case Stage::Stop: {
      const float speed = ai ? ai->speed() : 0.0f;
      const float forward = ai && ai->vehicle() ? ai->vehicle()->forwardSpeed() : 0.0f;
      // Brake to a stand, letting go before the gearbox takes the held pedal for reverse.
      bot.controls().setButton("Brake", forward > 0.6f);
      bot.controls().setButton("SteerLeft", false);
      bot.controls().setButton("SteerRight", false);
      if (speed < 1.0f) {
        bot.controls().setButton("Brake", false);
        if (!bot.pressButton("GetOutButton", why))
          return BotStatus::failed(fmt::format("drive: the get-out button: {}", why));
        bot.say(fmt::format("drive: stopped after {:.1f} m; pressed the get-out button", driven_));
        stage_ = Stage::GetOut;
        stageTime_ = bot.time();
      }
      return BotStatus::running();
    }
    case Stage::GetOut:
      if (!drive_->inSequence()) {
        stage_ = Stage::Out;
        const float gap = math::distance(bot.player()->transform().position(), vehiclePosition());
        return BotStatus::succeeded(
            fmt::format("drive: drove \"{}\" {:.1f} m and got out, standing {:.1f} m from it",
                        target_, driven_, gap));
      }
      if (bot.time() - stageTime_ > 20) return BotStatus::failed("drive: never got out");
      return BotStatus::running();
    case Stage::Out:
      break;
  }
  return BotStatus::running();
}

std::string DriveTask::progress(Bot& bot) const {
  switch (stage_) {
    case Stage::Walk:
      return fmt::format("{:.1f} m from \"{}\"", walker_.remaining(bot), target_);
    case Stage::GetIn:
      return "getting in";
    case Stage::Seated:
    case Stage::Drive:
      return fmt::format("driving, {:.1f} m of {:.0f}", driven_, kStretch);
    case Stage::Stop:
      return "stopping";
    case Stage::GetOut:
      return "getting out";
    case Stage::Out:
      return "out";
  }
  return "";
}

}  // namespace bot
