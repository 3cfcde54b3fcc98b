#pragma once
// "drive": the bot walks the player to a parked vehicle (--target, default "ParkedCarRed"),
// gets in with the on-screen get-in button, drives a stretch down the road on the on-screen
// pedals and steering buttons, stops, and gets out with the get-out button. The driving
// controls are put in touch mode first, as a player picks on-screen controls.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/CarDriver.h"
#include "game/bot/VehicleBoarding.h"

namespace bot {

class DriveTask : public BotTask {
 public:
  static constexpr const char* kDefaultTarget = "ParkedCarRed";
  static constexpr float kStretch = 40.0f;  // metres to drive before stopping
  static constexpr float kPullOut = 3.2f;   // metres to the left of the parked vehicle's line

  explicit DriveTask(std::string target) : target_(std::move(target)) {}

  double timeLimit() const override { return 120.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Stage { Walk, GetIn, Seated, Drive, Stop, GetOut, Out };
  engine::Vector3 vehiclePosition() const;

  std::string target_;
  Stage stage_ = Stage::Walk;
  VehicleBoarding boarding_;
  CarDriver driver_;
  engine::Ref<engine::GameObject> vehicle_;
  engine::Vector3 start_{0};
  engine::Vector3 heading_{0};
  double stageTime_ = 0;
  float driven_ = 0;
};

}  // namespace bot
