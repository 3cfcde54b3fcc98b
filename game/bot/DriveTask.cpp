#include "game/bot/DriveTask.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "kits/driving/ControlManager.h"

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
  // On-screen controls, as a player chooses them.
  if (auto* controls = e.findObjectOfType<driving::ControlManager>())
    controls->setControlMode(static_cast<int>(driving::ControlMode::touch));
  std::string why;
  if (!boarding_.start(bot, vehicle_.get(), why))
    return BotStatus::failed(fmt::format("drive: to \"{}\": {}", target_, why));
  stageTime_ = bot.time();
  bot.say(fmt::format("drive: walking to \"{}\", {:.1f} m", target_, boarding_.plannedLength()));
  return BotStatus::running();
}

BotStatus DriveTask::tick(Bot& bot) {
  if (bot.playerDead()) return BotStatus::failed("drive: the player died");
  if (!vehicle_) return BotStatus::failed(fmt::format("drive: \"{}\" is gone", target_));
  std::string why;
  switch (stage_) {
    case Stage::Walk:
    case Stage::GetIn:
      switch (boarding_.step(bot, why)) {
        case VehicleBoarding::Progress::Failed:
          return BotStatus::failed(fmt::format("drive: getting into \"{}\": {}", target_, why));
        case VehicleBoarding::Progress::Walking:
          break;
        case VehicleBoarding::Progress::Entering:
          if (stage_ == Stage::Walk) bot.say("drive: pressed the get-in button");
          stage_ = Stage::GetIn;
          break;
        case VehicleBoarding::Progress::Seated:
          bot.say(fmt::format("drive: seated in \"{}\" after {:.1f} s", target_,
                              bot.time() - boarding_.pressedAt()));
          stage_ = Stage::Seated;
          stageTime_ = bot.time();
          break;
      }
      return BotStatus::running();
    case Stage::Seated: {
      // Off we go along the way the vehicle faces: parked at the kerb with the door to the
      // road, it pulls out to the left into the lane beside it and keeps to that line.
      start_ = vehiclePosition();
      heading_ = math::normalized(flat(vehicle_->transform().forward()));
      if (!driver_.setVehicle(vehicle_.get()))
        return BotStatus::failed(fmt::format("drive: \"{}\" cannot be driven", target_));
      const Vector3 left = -math::normalized(glm::cross(math::kUp, heading_));
      const Vector3 lane = start_ + left * kPullOut;
      driver_.follow({lane + heading_ * 6.0f, lane + heading_ * (kStretch + 20.0f)}, false);
      stage_ = Stage::Drive;
      stageTime_ = bot.time();
      return BotStatus::running();
    }
    case Stage::Drive: {
      if (driver_.drive(bot, why) == CarDriver::Progress::Stuck) {
        driver_.release(bot);
        return BotStatus::failed(fmt::format("drive: {}", why));
      }
      const float along = glm::dot(flat(vehiclePosition() - start_), heading_);
      driven_ = along;
      if (along >= kStretch) {
        stage_ = Stage::Stop;
        stageTime_ = bot.time();
      } else if (bot.time() - stageTime_ > 30) {
        driver_.release(bot);
        return BotStatus::failed(fmt::format("drive: only {:.1f} m in 30 s", along));
      }
      return BotStatus::running();
    }
    case Stage::Stop:
      if (driver_.stop(bot)) {
        if (!boarding_.getOut(bot, why))
          return BotStatus::failed(fmt::format("drive: the get-out button: {}", why));
        bot.say(fmt::format("drive: stopped after {:.1f} m; pressed the get-out button", driven_));
        stage_ = Stage::GetOut;
        stageTime_ = bot.time();
      }
      return BotStatus::running();
    case Stage::GetOut:
      if (boarding_.leftVehicle()) {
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
      return fmt::format("{:.1f} m from \"{}\"", boarding_.remaining(bot), target_);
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
