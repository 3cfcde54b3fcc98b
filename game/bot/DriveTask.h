#pragma once
// "drive" and "drive:keys": the bot walks the player to a vehicle (--target, default
// "ParkedCarRed"), gets in, uses it the way its kind is used, stops and gets out.
//
// - A car or a bike: pulls out of the kerb into the lane beside it, drives a stretch with
//   smooth steering, brakes to a stand and holds it on the handbrake.
// - A tank: as a car, then drags a finger across the turret pad to swing the turret round and
//   holds the tank's shoot button until a missile has left the barrel.
// - A helicopter: climbs on the climb button, cruises forward a stretch, descends on the
//   descend button, lands and winds the engine down.
//
// "drive" puts the driving controls in touch mode and uses the on-screen buttons (get in, get
// out, pedals, steering, climb and descend); "drive:keys" keeps simple mode and uses the keys
// (F to get in and out, W, S, A, D, Space, E and Q). Whatever it was, the vehicle left behind
// must stay where it was left.

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/CarDriver.h"
#include "game/bot/DrivingInputs.h"
#include "game/bot/VehicleBoarding.h"

namespace TarnHeli {
class HelicopterController;
}

namespace bot {

class DriveTask : public BotTask {
 public:
  static constexpr const char* kDefaultTarget = "ParkedCarRed";
  static constexpr float kStretch = 40.0f;        // metres to drive before stopping
  static constexpr float kPullOut = 3.2f;         // metres to the left of the parked vehicle's line
  static constexpr float kFlightStretch = 40.0f;  // metres to fly forward before descending
  static constexpr float kCruiseHeight = 12.0f;   // metres above the take-off point
  static constexpr float kParkedWatch = 2.0f;     // seconds the left vehicle is watched
  static constexpr float kParkedDrift = 1.0f;     // metres it may roll in that time
  static constexpr const char* kShootButton = "TankShootButton";
  static constexpr const char* kTurretPad = "TankTouchPad";
  static constexpr int kAimFrames = 40;  // frames of the drag across the turret pad

  DriveTask(std::string target, driving::ControlMode mode)
      : target_(std::move(target)), mode_(mode) {}

  double timeLimit() const override { return 150.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Kind { Car, Bike, Tank, Helicopter };
  enum class Stage {
    Walk,
    GetIn,
    Seated,
    Drive,
    Stop,
    Aim,
    Fire,
    Climb,
    Cruise,
    Descend,
    Settle,
    GetOut,
    Out
  };
  engine::Vector3 vehiclePosition() const;
  engine::Vector3 vehicleVelocity() const;
  void enter(Stage stage, Bot& bot);
  BotStatus walk(Bot& bot);
  BotStatus startDriving(Bot& bot);
  BotStatus drive(Bot& bot);
  BotStatus stop(Bot& bot);
  BotStatus aim(Bot& bot);
  BotStatus fire(Bot& bot);
  BotStatus fly(Bot& bot);
  BotStatus getOut(Bot& bot);
  BotStatus out(Bot& bot);
  // Holds or lets go of a finger on a named on-screen button.
  bool holdButton(Bot& bot, const std::string& name, bool held, std::string& why);
  const char* kindName() const;

  std::string target_;
  driving::ControlMode mode_;
  Kind kind_ = Kind::Car;
  Stage stage_ = Stage::Walk;
  VehicleBoarding boarding_;
  CarDriver driver_;
  std::unique_ptr<DrivingInputs> inputs_;
  engine::Ref<engine::GameObject> vehicle_;
  engine::Ref<TarnHeli::HelicopterController> heli_;
  engine::Vector3 start_{0};
  engine::Vector3 heading_{0};
  double stageTime_ = 0;
  double calmSince_ = -1;
  float driven_ = 0;
  float peakHeight_ = 0;
  float maxTilt_ = 0;  // degrees the body leant from upright at most while driven
  float gap_ = 0;
  engine::Vector3 parkedAt_{0};
  float turretStart_ = 0;
  float turned_ = 0;
  int aimFrame_ = 0;
  engine::Vector2 aimFrom_{0};
  engine::Ref<engine::GameObject> turret_;
  int missilesAtStart_ = 0;
  int missiles_ = 0;
  int fingerDown_ = -1;
  bool leaveAsked_ = false;
};

}  // namespace bot
