/*
 * Plays one whole vehicle outing as a state machine: begin finds the vehicle, settles its kind and
 * starts the walk, and tick then runs the handler of the current stage once a frame. Road vehicles
 * go from Seated through Drive and Stop, a tank adding Aim and Fire, while a helicopter goes
 * through Climb, Cruise, Descend and Settle. Both paths meet at GetOut and end in Out, which
 * watches the empty vehicle before succeeding. Stages change through enter, whose time stamp the
 * per-stage limits are measured from, and start_ is the shared origin for distances.
 */
#include "game/bot/DriveTask.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
#include "game/vehicles/HelicopterController.h"
#include "kits/driving/ControlManager.h"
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

using engine::math::flat;

// Counts active projectiles in the whole scene, whoever fired them, so the number means something
// only as a difference: aim takes the count before the button goes down and fire subtracts it.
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

// Restarts the clock that the stage's own time limit reads and forgets any calm spell. Counters
// such as aimFrame_ are not reset, so a stage that uses one can be played only once per task.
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
  // The order decides the kind: a helicopter controller wins over a weapon, so an armed helicopter
  // is flown and not driven as a tank. A vehicle with neither component set keeps the default,
  // Car.
  if (auto* car = vehicle_->getComponent<CarComponents>())
    kind_ = heli_ ? Kind::Helicopter : car->haveWeapon() ? Kind::Tank : Kind::Car;
  else if (vehicle_->getComponent<BikeComponents>())
    kind_ = Kind::Bike;
  // The control mode, as a player picks it.
  if (auto* controls = e.findObjectOfType<driving::ControlManager>())
    controls->setControlMode(static_cast<int>(mode_));
  inputs_ = std::make_unique<DrivingInputs>(e, bot.controls(), mode_);
  boarding_.setMode(mode_);
  start_ = vehiclePosition();
  // Flattened before normalizing, so that on a slope the heading is still a unit vector in the
  // ground plane and the dot products with it give metres along the ground.
  heading_ = math::normalized(flat(vehicle_->transform().forward()));
  std::string why;
  if (!boarding_.start(bot, vehicle_.get(), why))
    return BotStatus::failed(fmt::format("drive: to \"{}\": {}", target_, why));
  stageTime_ = bot.time();
  bot.say(fmt::format("drive: walking to the {} \"{}\", {:.1f} m, {}", kindName(), target_,
                      boarding_.plannedLength(), inputs_->keys() ? "keys" : "on-screen buttons"));
  return BotStatus::running();
}

// Can be called every frame with the same wish: fingerDown_ remembers the touch, so a held button
// gets one touchBegin and a released one gets no stray touchEnd. Letting go cannot fail; pressing
// fails, with the reason in why, when the button's centre can't be found.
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
  // This handler serves both Walk and GetIn. Boarding may report Entering for many frames, and
  // this flag keeps the message and the stage change to the first of them.
  const bool walking = stage_ == Stage::Walk;
  switch (boarding_.step(bot, why)) {
    case VehicleBoarding::Progress::Failed:
      return BotStatus::failed(fmt::format("drive: getting into \"{}\": {}", target_, why));
    case VehicleBoarding::Progress::Walking:
      return BotStatus::running();
    case VehicleBoarding::Progress::Entering:
      if (walking) {
        bot.say(inputs_->keys() ? "drive: holding F at the handle"
                                : "drive: pressed the get-in button");
        enter(Stage::GetIn, bot);
      }
      return BotStatus::running();
    case VehicleBoarding::Progress::Seated:
      bot.say(fmt::format("drive: seated in \"{}\" after {:.1f} s", target_,
                          bot.time() - boarding_.pressedAt()));
      enter(Stage::Seated, bot);
      return BotStatus::running();
  }
  return BotStatus::running();
}

BotStatus DriveTask::startDriving(Bot& bot) {
  // Parked at the kerb with the door to the road: pull out to the left into the lane beside it
  // and keep to that line, then come to a stand at its end. A helicopter measures from where it
  // took off; a road vehicle keeps the line of the kerb it was parked at, however the traffic
  // may have shoved it since.
  if (kind_ == Kind::Helicopter) {
    start_ = vehiclePosition();
    enter(Stage::Climb, bot);
    return BotStatus::running();
  }
  CarDriver::Settings settings;
  if (kind_ == Kind::Bike) {
    // A hard turn of the bars at speed throws a rider.
    settings.steerLimit = 0.45f;
    settings.wheelbase = 1.5f;
  }
  driver_ = CarDriver(settings);
  driver_.setMode(mode_);
  if (!driver_.setVehicle(vehicle_.get()))
    return BotStatus::failed(fmt::format("drive: \"{}\" has no vehicle physics", target_));
  // With up along +y and a heading of +z the cross product is +x, so the minus sign gives -x, the
  // left-hand side.
  const Vector3 left = -math::normalized(glm::cross(math::kUp, heading_));
  // A tank gets the shorter run, 40 * 0.6 = 24 m.
  const float stretch = kind_ == Kind::Tank ? kStretch * 0.6f : kStretch;
  const float along = glm::dot(flat(vehiclePosition() - start_), heading_);
  // The first lane point lies this far ahead of where the vehicle stands now, which spreads the
  // sideways move over 6 m, or 8 m for a bike, instead of asking for a sharp turn on the spot.
  const float out = along + (kind_ == Kind::Bike ? 8.0f : 6.0f);
  std::vector<Vector3> line{vehiclePosition()};
  // A car still at its kerb gets points at 6, 10, 14 and so on up to 38 m, each 3.2 m to the left
  // of the parked line.
  for (float s = out; s < stretch; s += 4.0f)
    line.push_back(start_ + heading_ * s + left * kPullOut);
  // Added apart from the loop because its 4 m steps needn't land on the end: for the car above,
  // the last step is 38 and this point makes the line finish at 40.
  line.push_back(start_ + heading_ * stretch + left * kPullOut);
  driver_.follow(std::move(line), true);
  enter(Stage::Drive, bot);
  return BotStatus::running();
}

BotStatus DriveTask::drive(Bot& bot) {
  std::string why;
  const CarDriver::Progress p = driver_.drive(bot, why);
  // Only progress along the parked heading counts. The sideways pull-out adds nothing, and being
  // shoved backwards makes the figure smaller.
  driven_ = glm::dot(flat(vehiclePosition() - start_), heading_);
  if (p == CarDriver::Progress::Stuck) {
    // Both failure exits of the driving itself let go of the controls first, so that no pedal or
    // steering input stays held after the task has ended.
    driver_.release(bot);
    return BotStatus::failed(fmt::format("drive: at {:.1f} m: {}", driven_, why));
  }
  if (p == CarDriver::Progress::Arrived) {
    enter(Stage::Stop, bot);
  } else if (bot.time() - stageTime_ > 40) {
    driver_.release(bot);
    return BotStatus::failed(fmt::format("drive: only {:.1f} m in 40 s", driven_));
  }
  // A rider who drops the bike, or a car on its side, has not driven it.
  const float tipped = math::angle(vehicle_->transform().up(), math::kUp);
  maxTilt_ = std::max(maxTilt_, tipped);
  if (tipped > 60)
    return BotStatus::failed(
        fmt::format("drive: the {} fell over at {:.1f} m", kindName(), driven_));
  return BotStatus::running();
}

BotStatus DriveTask::stop(Bot& bot) {
  // Braking takes many frames: the driver is asked again each frame until it reports a standstill,
  // and only then are the controls released and the next stage chosen.
  if (driver_.stop(bot)) {
    driver_.release(bot);
    if (kind_ == Kind::Tank) {
      bot.say(fmt::format("drive: stopped after {:.1f} m; swinging the turret round", driven_));
      enter(Stage::Aim, bot);
    } else {
      bot.say(fmt::format("drive: stopped after {:.1f} m", driven_));
      enter(Stage::GetOut, bot);
    }
  } else if (bot.time() - stageTime_ > 15) {
    // The factor 3.6 turns metres per second into km/h, so 10 m/s reads as 36.
    return BotStatus::failed(
        fmt::format("drive: still at {:.1f} km/h after 15 s of braking", driver_.speed() * 3.6f));
  }
  return BotStatus::running();
}

// One swipe spread over frames, counted by aimFrame_: frame 0 puts the finger down, frames 1 to 40
// move it, frame 41 lifts it and frame 42 measures the turn. The finger travels 40 * 6 = 240
// units, from 120 left of the pad's centre to 120 right of it.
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
    // Taken before the finger goes down, since the turn is judged as the difference from this
    // angle.
    turretStart_ = turret_->transform().localEulerAngles().y;
    input.touchBegin(kAimFinger, aimFrom_);
  } else if (aimFrame_ <= kAimFrames) {
    input.touchMove(kAimFinger,
                    aimFrom_ + engine::Vector2{6.0f * static_cast<float>(aimFrame_), 0});
  } else if (aimFrame_ == kAimFrames + 1) {
    input.touchEnd(kAimFinger);
  } else {
    if (!turret_) return BotStatus::failed("drive: the turret is gone");
    // Only the size of the turn matters, so a swing to either side passes once it reaches 5
    // degrees.
    turned_ = std::abs(math::deltaAngle(turretStart_, turret_->transform().localEulerAngles().y));
    if (turned_ < 5)
      return BotStatus::failed(
          fmt::format("drive: the turret turned only {:.1f} degrees on the pad", turned_));
    bot.say(
        fmt::format("drive: the turret turned {:.1f} degrees; holding the shoot button", turned_));
    // Counted before the shoot button is touched, so missiles already in the air are not credited
    // to this tank.
    missilesAtStart_ = liveMissiles(bot.engine());
    enter(Stage::Fire, bot);
    return BotStatus::running();
  }
  ++aimFrame_;
  return BotStatus::running();
}

BotStatus DriveTask::fire(Bot& bot) {
  std::string why;
  // Looked at before the button is pressed again, so the frame that first sees a new missile lets
  // go at once and moves on.
  const int fired = liveMissiles(bot.engine()) - missilesAtStart_;
  if (fired > 0) {
    // The finger has to come up before the stage is left, because no later stage lifts it.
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
  // Measured from the take-off point, not from the ground below, so landing on lower ground gives
  // a negative height.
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
      // The sink rate is held in a band 1 m/s wide. At 10 m up, descend is held until the fall
      // reaches 3 m/s and climb comes in beyond 4; at 2 m up the same limits are 1.2 and 2.2.
      inputs_->descend(v.y > -sink);
      inputs_->climb(v.y < -sink - 1.0f);
      driven_ = away;
      // Landing is inferred from stillness, as no ground contact is read. The height condition
      // keeps a hover high up from passing, and the calm must last over half a second without a
      // break: one unsteady frame starts the count again.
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
      // A controller that has gone counts as wound down, so the stage can't wait on an engine that
      // no longer exists.
      if (!heli_ || heli_->EngineForce() <= 0) {
        // Frees the descend button before the player gets out; it may have been held up to this
        // frame.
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
  // The request to leave is made once, on the first frame of the stage. Later frames only ask
  // stepOut whether the player is out, with 20 s allowed for it.
  if (!leaveAsked_) {
    if (!boarding_.getOut(bot, why))
      return BotStatus::failed(fmt::format("drive: the get-out button: {}", why));
    leaveAsked_ = true;
    bot.say(inputs_->keys() ? "drive: holding F to get out" : "drive: pressed the get-out button");
    return BotStatus::running();
  }
  if (boarding_.stepOut(bot)) {
    inputs_->release();
    // The resting place is taken at the moment the player is out, so settling during the exit is
    // not counted as drift.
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
  if (drift > kParkedDrift)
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
  return BotStatus::succeeded(fmt::format(
      "drive: {} and got out, standing {:.1f} m from it; it stayed put, {:.2f} m in {:.0f} s", what,
      gap_, drift, kParkedWatch));
}

// The two checks before the switch hold for all stages. Handlers such as drive and aim use
// vehicle_ without testing it, so they must be reached only through here.
BotStatus DriveTask::tick(Bot& bot) {
  if (bot.playerDead()) return BotStatus::failed("drive: the player died");
  if (!vehicle_) return BotStatus::failed(fmt::format("drive: \"{}\" is gone", target_));
  switch (stage_) {
    case Stage::Walk:
    case Stage::GetIn:
      return walk(bot);
    case Stage::Seated:
      // The get-out press is taken only 3 s after the get-in one; nothing here is that quick.
      return startDriving(bot);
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

// Used in failure lines as well as live ones, so it reads stored figures where it can. Climb shows
// the highest point reached, not the present height.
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
      return fmt::format("stopping, at {:.1f} km/h", driver_.speed() * 3.6f);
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
