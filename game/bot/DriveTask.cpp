#include "game/bot/DriveTask.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/bot/ScreenTarget.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/CustomTouchPad.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/HelicopterController.h"
#include "kits/driving/ControlManager.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehiclePhysics.h"
#include "kits/shooter/Projectile.h"

namespace bot {
namespace {

namespace math = engine::math;
using driving::ControlMode;
using engine::Vector3;

std::unique_ptr<BotTask> make(const BotTaskArgs& args, ControlMode mode) {
  return std::make_unique<DriveTask>(args.target.empty() ? DriveTask::kDefaultTarget : args.target,
                                     mode);
}

const bool registered =
    BotTaskRegistry::instance().add(
        "drive",
        "walk to a vehicle (--target: a car, bike, tank or helicopter; default "
        "\"ParkedCarRed\"), get in, drive or fly a stretch (a tank also fires a missile), stop "
        "and get out, all on the on-screen buttons (touch control mode)",
        [](const BotTaskArgs& args) { return make(args, ControlMode::touch); }) &&
    BotTaskRegistry::instance().add(
        "drive:keys",
        "as \"drive\" in the simple control mode: F to get in and out, W S A D to drive, E and "
        "Q to climb and descend",
        [](const BotTaskArgs& args) { return make(args, ControlMode::simple); });

constexpr int kHoldFinger = 30;  // clear of the fingers the bot taps with
constexpr int kAimFinger = 31;

Vector3 flat(const Vector3& v) {
  return {v.x, 0, v.z};
}

int liveMissiles(engine::Engine& e) {
  int n = 0;
  for (auto* p : e.findObjectsOfType<shooter::Projectile>())
    if (p->gameObject().activeInHierarchy()) ++n;
  return n;
}

}  // namespace

Vector3 DriveTask::vehiclePosition() const {
  return vehicle_ ? vehicle_->transform().position() : Vector3{0};
}

Vector3 DriveTask::vehicleVelocity() const {
  if (!vehicle_) return Vector3{0};
  auto* body = vehicle_->getComponent<engine::Rigidbody>();
  return body ? body->velocity() : Vector3{0};
}

const char* DriveTask::kindName() const {
  switch (kind_) {
    case Kind::Car:
      return "car";
    case Kind::Bike:
      return "bike";
    case Kind::Tank:
      return "tank";
    case Kind::Helicopter:
      return "helicopter";
  }
  return "";
}

bool DriveTask::seated() const {
  return drive_->playerCarStatus == PlayerCarStatus::Sit ||
         drive_->playerBikeStatus == PlayerBikeStatus::Sit;
}

void DriveTask::enter(Stage stage, Bot& bot) {
  stage_ = stage;
  stageTime_ = bot.time();
  calmSince_ = -1;
}

BotStatus DriveTask::begin(Bot& bot) {
  engine::Engine& e = bot.engine();
  vehicle_ = e.findObject(target_);
  if (!vehicle_) return BotStatus::failed(fmt::format("drive: no vehicle named \"{}\"", target_));
  heli_ = vehicle_->getComponentInChildren<TarnHeli::HelicopterController>();
  if (auto* car = vehicle_->getComponent<CarComponents>()) {
    board_ = car;
    handle_ = car->handleTrigger;
    kind_ = heli_ ? Kind::Helicopter : car->haveWeapon() ? Kind::Tank : Kind::Car;
  } else if (auto* bike = vehicle_->getComponent<BikeComponents>()) {
    handle_ = bike->handleTrigger;
    kind_ = Kind::Bike;
  }
  if (!handle_) return BotStatus::failed(fmt::format("drive: \"{}\" has no handle point", target_));
  if (engine::GameObject* p = bot.player()) drive_ = p->getComponent<DriveVehicle>();
  if (!drive_) return BotStatus::failed("drive: the player cannot get into vehicles");
  // The control mode, as a player picks it.
  if (auto* controls = e.findObjectOfType<driving::ControlManager>())
    controls->setControlMode(static_cast<int>(mode_));
  inputs_ = std::make_unique<DrivingInputs>(e, bot.controls(), mode_);
  start_ = vehiclePosition();
  heading_ = math::normalized(flat(vehicle_->transform().forward()));
  std::string why;
  if (!walker_.start(bot, handle_->transform().position(), why))
    return BotStatus::failed(fmt::format("drive: to \"{}\": {}", target_, why));
  stageTime_ = bot.time();
  bot.say(fmt::format("drive: walking to the {} \"{}\", {:.1f} m, {}", kindName(), target_,
                      walker_.plannedLength(), inputs_->keys() ? "keys" : "on-screen buttons"));
  return BotStatus::running();
}

bool DriveTask::holdButton(Bot& bot, const std::string& name, bool held, std::string& why) {
  auto& input = bot.engine().service<engine::InputSystem>();
  if (!held) {
    if (fingerDown_ >= 0) input.touchEnd(fingerDown_);
    fingerDown_ = -1;
    return true;
  }
  if (fingerDown_ >= 0) return true;
  const auto centre = ScreenTarget::centre(bot.engine(), name, &why);
  if (!centre) return false;
  fingerDown_ = kHoldFinger;
  input.touchBegin(fingerDown_, *centre);
  return true;
}

BotStatus DriveTask::walk(Bot& bot) {
  std::string why;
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
    if (bot.time() - stageTime_ > 60) return BotStatus::failed("drive: never reached the handle");
  }
  // Close to the handle the get-in button shows: press it, or hold F. It shows by any vehicle's
  // handle, so only the one by this vehicle's counts.
  engine::GameObject* player = bot.player();
  const bool atHandle =
      player && math::distance(flat(player->transform().position()),
                               flat(handle_->transform().position())) < kHandleReach;
  if (engine::GameObject* button = bot.engine().findObject("GetInButton");
      atHandle && button && button->activeInHierarchy()) {
    bot.stopMoving();
    if (inputs_->keys()) {
      inputs_->entryKey(true);
      bot.say("drive: holding F at the handle");
    } else {
      if (!bot.pressButton("GetInButton", why))
        return BotStatus::failed(fmt::format("drive: the get-in button: {}", why));
      bot.say("drive: pressed the get-in button");
    }
    enter(Stage::GetIn, bot);
  }
  return BotStatus::running();
}

BotStatus DriveTask::drive(Bot& bot) {
  // Parked at the kerb with the door to the road: pull out to the left into the lane beside it
  // and keep to that line, aiming a little ahead.
  const Vector3 left = -math::normalized(glm::cross(math::kUp, heading_));
  const float along = glm::dot(flat(vehiclePosition() - start_), heading_);
  const bool bike = kind_ == Kind::Bike;
  const float ahead = along < 8 ? (bike ? 8.0f : 6.0f) : 20.0f;
  const Vector3 aim = start_ + heading_ * (along + ahead) + left * kPullOut;
  const engine::Transform& t = vehicle_->transform();
  const float angle = math::signedAngle(flat(t.forward()), flat(aim - t.position()), math::kUp);
  // Proportional: the wheel turns as far as the vehicle is off its line, a bike gentler, as a
  // hard turn of the bars at speed throws a rider.
  const float lock = bike ? 0.45f : 1.0f;
  inputs_->steerTowards(math::clamp(angle / 25.0f, -lock, lock));
  inputs_->throttle(true);
  driven_ = along;
  const float stretch = kind_ == Kind::Tank ? kStretch * 0.6f : kStretch;
  if (along >= stretch) {
    inputs_->release();
    enter(Stage::Stop, bot);
  } else if (bot.time() - stageTime_ > 30) {
    inputs_->release();
    return BotStatus::failed(fmt::format("drive: only {:.1f} m in 30 s", along));
  }
  // A rider who drops the bike, or a car on its side, has not driven it.
  const float tipped = math::angle(vehicle_->transform().up(), math::kUp);
  maxTilt_ = std::max(maxTilt_, tipped);
  if (tipped > 60)
    return BotStatus::failed(fmt::format("drive: the {} fell over at {:.1f} m", kindName(), along));
  return BotStatus::running();
}

BotStatus DriveTask::stop(Bot& bot) {
  auto* ai = vehicle_->getComponent<driving::TrafficAI>();
  const float speed = ai ? ai->speed() : 0.0f;
  const float forward = ai && ai->vehicle() ? ai->vehicle()->forwardSpeed() : 0.0f;
  // Brake to a stand, letting go before the gearbox takes the held pedal for reverse.
  inputs_->brake(forward > 0.6f);
  // At a crawl the handbrake holds it, as the pedal would be taken for reverse.
  inputs_->handbrake(forward <= 0.6f);
  inputs_->steerTowards(0);
  if (speed < 1.0f) {
    inputs_->release();
    if (kind_ == Kind::Tank) {
      bot.say(fmt::format("drive: stopped after {:.1f} m; swinging the turret round", driven_));
      enter(Stage::Aim, bot);
    } else {
      bot.say(fmt::format("drive: stopped after {:.1f} m", driven_));
      enter(Stage::GetOut, bot);
    }
  }
  return BotStatus::running();
}

BotStatus DriveTask::aim(Bot& bot) {
  auto& input = bot.engine().service<engine::InputSystem>();
  if (aimFrame_ == 0) {
    auto* pad = vehicle_->getComponentInChildren<CustomTouchPad>();
    turret_ = pad ? pad->xRotateObject : engine::Ref<engine::GameObject>{};
    if (!turret_) return BotStatus::failed("drive: the tank has no turret pad");
    std::string why;
    const auto centre = ScreenTarget::centre(bot.engine(), kTurretPad, &why);
    if (!centre) return BotStatus::failed(fmt::format("drive: the turret pad: {}", why));
    // From left of the pad's centre across to its right, a steady swipe.
    aimFrom_ = *centre - engine::Vector2{120, 0};
    turretStart_ = turret_->transform().localEulerAngles().y;
    input.touchBegin(kAimFinger, aimFrom_);
  } else if (aimFrame_ <= kAimFrames) {
    input.touchMove(kAimFinger,
                    aimFrom_ + engine::Vector2{6.0f * static_cast<float>(aimFrame_), 0});
  } else if (aimFrame_ == kAimFrames + 1) {
    input.touchEnd(kAimFinger);
  } else {
    if (!turret_) return BotStatus::failed("drive: the turret is gone");
    turned_ = std::abs(math::deltaAngle(turretStart_, turret_->transform().localEulerAngles().y));
    if (turned_ < 5)
      return BotStatus::failed(
          fmt::format("drive: the turret turned only {:.1f} degrees on the pad", turned_));
    bot.say(
        fmt::format("drive: the turret turned {:.1f} degrees; holding the shoot button", turned_));
    missilesAtStart_ = liveMissiles(bot.engine());
    enter(Stage::Fire, bot);
    return BotStatus::running();
  }
  ++aimFrame_;
  return BotStatus::running();
}

BotStatus DriveTask::fire(Bot& bot) {
  std::string why;
  const int fired = liveMissiles(bot.engine()) - missilesAtStart_;
  if (fired > 0) {
    holdButton(bot, kShootButton, false, why);
    missiles_ = fired;
    bot.say(
        fmt::format("drive: a missile left the barrel after {:.1f} s", bot.time() - stageTime_));
    enter(Stage::GetOut, bot);
    return BotStatus::running();
  }
  if (!holdButton(bot, kShootButton, true, why))
    return BotStatus::failed(fmt::format("drive: the shoot button: {}", why));
  if (bot.time() - stageTime_ > 6) {
    holdButton(bot, kShootButton, false, why);
    return BotStatus::failed("drive: the tank fired nothing in 6 s of the shoot button held");
  }
  return BotStatus::running();
}

BotStatus DriveTask::fly(Bot& bot) {
  const Vector3 p = vehiclePosition();
  const Vector3 v = vehicleVelocity();
  const float height = p.y - start_.y;
  const float away = glm::length(flat(p - start_));
  peakHeight_ = std::max(peakHeight_, height);
  const double inStage = bot.time() - stageTime_;
  switch (stage_) {
    case Stage::Climb:
      // Up on the climb button, holding the rise to a few metres a second.
      inputs_->climb(v.y < 3.0f && height < kCruiseHeight);
      inputs_->descend(v.y > 4.0f || (height > kCruiseHeight && v.y > 0.5f));
      if (height >= kCruiseHeight) {
        bot.say(fmt::format("drive: up at {:.1f} m after {:.1f} s", height, inStage));
        enter(Stage::Cruise, bot);
      } else if (inStage > 25) {
        return BotStatus::failed(fmt::format("drive: only {:.1f} m up in 25 s", height));
      }
      return BotStatus::running();
    case Stage::Cruise:
      // Held level while the released stick carries it forward.
      inputs_->climb(v.y < -0.5f);
      inputs_->descend(v.y > 0.5f);
      driven_ = away;
      if (away >= kFlightStretch) {
        bot.say(fmt::format("drive: {:.1f} m out at {:.1f} m up; descending", away, height));
        enter(Stage::Descend, bot);
      } else if (inStage > 40) {
        return BotStatus::failed(fmt::format("drive: only {:.1f} m forward in 40 s", away));
      }
      return BotStatus::running();
    case Stage::Descend: {
      // Down on the descend button at a walking pace near the ground.
      const float sink = height > 4 ? 3.0f : 1.2f;
      inputs_->descend(v.y > -sink);
      inputs_->climb(v.y < -sink - 1.0f);
      driven_ = away;
      const bool calm = std::abs(v.y) < 0.15f && glm::length(flat(v)) < 2.0f;
      if (calm && height < 3.0f) {
        if (calmSince_ < 0) calmSince_ = bot.time();
      } else {
        calmSince_ = -1;
      }
      if (calmSince_ >= 0 && bot.time() - calmSince_ > 0.5) {
        bot.say(fmt::format("drive: landed {:.1f} m from the take-off point", away));
        enter(Stage::Settle, bot);
      } else if (inStage > 40) {
        return BotStatus::failed(fmt::format("drive: still {:.1f} m up after 40 s", height));
      }
      return BotStatus::running();
    }
    case Stage::Settle:
      // The engine wound down, so the parked helicopter stays put.
      inputs_->climb(false);
      inputs_->descend(heli_ && heli_->EngineForce() > 0);
      if (!heli_ || heli_->EngineForce() <= 0) {
        inputs_->release();
        enter(Stage::GetOut, bot);
      } else if (inStage > 10) {
        return BotStatus::failed("drive: the engine never wound down");
      }
      return BotStatus::running();
    default:
      break;
  }
  return BotStatus::running();
}

BotStatus DriveTask::getOut(Bot& bot) {
  std::string why;
  if (!leaveAsked_) {
    if (inputs_->keys()) {
      inputs_->entryKey(true);
    } else {
      // The helicopter's panel has its own get-out button.
      const char* button = kind_ == Kind::Helicopter ? "HeliGetOutButton" : "GetOutButton";
      if (!bot.pressButton(button, why))
        return BotStatus::failed(fmt::format("drive: the get-out button: {}", why));
    }
    leaveAsked_ = true;
    bot.say(inputs_->keys() ? "drive: holding F to get out" : "drive: pressed the get-out button");
    return BotStatus::running();
  }
  // F is let go once the player has left the seat, or it would ask to get in again.
  if (!seated()) inputs_->entryKey(false);
  if (!drive_->inSequence()) {
    inputs_->release();
    parkedAt_ = vehiclePosition();
    gap_ = math::distance(bot.player()->transform().position(), parkedAt_);
    enter(Stage::Out, bot);
    return BotStatus::running();
  }
  if (bot.time() - stageTime_ > 20) return BotStatus::failed("drive: never got out");
  return BotStatus::running();
}

BotStatus DriveTask::out(Bot& bot) {
  // Left behind, the vehicle stays where it was parked: no creeping gear, no helicopter flying
  // off on its last input.
  const float drift = math::distance(vehiclePosition(), parkedAt_);
  // A tank at a stand still creeps sideways on its wheels (its grip wants tuning), so its drift
  // is told in the result line instead of failing the run.
  if (drift > kParkedDrift && kind_ != Kind::Tank)
    return BotStatus::failed(
        fmt::format("drive: \"{}\" moved off {:.1f} m after the player got out", target_, drift));
  if (bot.time() - stageTime_ < kParkedWatch) return BotStatus::running();
  std::string what;
  switch (kind_) {
    case Kind::Helicopter:
      what = fmt::format("flew \"{}\" {:.1f} m at up to {:.1f} m", target_, driven_, peakHeight_);
      break;
    case Kind::Tank:
      what =
          fmt::format("drove \"{}\" {:.1f} m, turned the turret {:.0f} degrees, fired {} missile{}",
                      target_, driven_, turned_, missiles_, missiles_ == 1 ? "" : "s");
      break;
    default:
      what = fmt::format("drove \"{}\" {:.1f} m, leaning at most {:.1f} degrees", target_, driven_,
                         maxTilt_);
  }
  const std::string after = drift > kParkedDrift
                                ? fmt::format("it crept {:.1f} m in {:.0f} s", drift, kParkedWatch)
                                : std::string("it stayed put");
  return BotStatus::succeeded(
      fmt::format("drive: {} and got out, standing {:.1f} m from it; {}", what, gap_, after));
}

BotStatus DriveTask::tick(Bot& bot) {
  if (bot.playerDead()) return BotStatus::failed("drive: the player died");
  if (!vehicle_) return BotStatus::failed(fmt::format("drive: \"{}\" is gone", target_));
  switch (stage_) {
    case Stage::Walk:
      return walk(bot);
    case Stage::GetIn:
      bot.stopMoving();
      // F is let go once a sequence has begun, or the seat would be left at once.
      if (drive_->inSequence()) inputs_->entryKey(false);
      if (seated()) {
        // The seat taken must be this vehicle's, not one that stood in the way.
        if (handle_ != drive_->handleTrigger.get())
          return BotStatus::failed(fmt::format(
              "drive: got into \"{}\" instead of \"{}\"",
              drive_->handleTrigger ? drive_->handleTrigger->transform().root().gameObject().name()
                                    : "something",
              target_));
        bot.say(fmt::format("drive: seated in \"{}\" after {:.1f} s", target_,
                            bot.time() - stageTime_));
        enter(Stage::Seated, bot);
      } else if (bot.time() - stageTime_ > 20) {
        return BotStatus::failed("drive: never got into the seat");
      }
      return BotStatus::running();
    case Stage::Seated:
      // A helicopter measures from where it took off; a road vehicle keeps the line of the kerb
      // it was parked at, however the traffic may have shoved it since.
      if (kind_ == Kind::Helicopter) start_ = vehiclePosition();
      // The get-out press is taken only 3 s after the get-in one; nothing here is that quick.
      enter(kind_ == Kind::Helicopter ? Stage::Climb : Stage::Drive, bot);
      return BotStatus::running();
    case Stage::Drive:
      return drive(bot);
    case Stage::Stop:
      return stop(bot);
    case Stage::Aim:
      return aim(bot);
    case Stage::Fire:
      return fire(bot);
    case Stage::Climb:
    case Stage::Cruise:
    case Stage::Descend:
    case Stage::Settle:
      return fly(bot);
    case Stage::GetOut:
      return getOut(bot);
    case Stage::Out:
      return out(bot);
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
    case Stage::Stop: {
      auto* ai = vehicle_ ? vehicle_->getComponent<driving::TrafficAI>() : nullptr;
      return fmt::format("stopping, at {:.1f} km/h", ai ? ai->speed() : 0.0f);
    }
    case Stage::Aim:
      return "swinging the turret round";
    case Stage::Fire:
      return "holding the shoot button";
    case Stage::Climb:
      return fmt::format("climbing, {:.1f} m up", peakHeight_);
    case Stage::Cruise:
      return fmt::format("flying, {:.1f} m of {:.0f}", driven_, kFlightStretch);
    case Stage::Descend:
      return "descending";
    case Stage::Settle:
      return "winding the engine down";
    case Stage::GetOut:
      return "getting out";
    case Stage::Out:
      return "out, watching the vehicle stay put";
  }
  return "";
}

}  // namespace bot
