#pragma once
// "chase": a street crime brings the police, the player flees in a car and the police car
// chases it; the arrest comes when its driver gets out. The bot shoots down a pedestrian (as
// "street" does), walks to the nearest parked car and gets in by the on-screen button while
// the police car comes, drives off down the road once it is close, with it on its tail,
// stops, gets out by the
// get-out button, and stands (after a while walks toward the car) until the police car runs
// into the player: "Level Failed U r Arrested", and the failed panel shows. A seated player cannot
// be arrested (the body is off while seated), so the arrest waits for the player to stand in the
// street.

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/CarDriver.h"
#include "game/bot/NavWalker.h"
#include "game/bot/StreetTask.h"
#include "game/bot/VehicleBoarding.h"

namespace bot {

class ChaseTask : public BotTask {
 public:
  static constexpr float kFleeDistance = 90.0f;  // metres down the road, to the middle of a block
  static constexpr float kMinChase = 30.0f;      // metres the police car must follow
  static constexpr float kTailDistance = 40.0f;  // metres: the police car is on its tail
  static constexpr float kPullOut = 3.2f;        // metres from the kerb to the lane's middle
  static constexpr double kStandTime = 8.0;      // seconds standing before meeting the car

  double timeLimit() const override { return 180.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Stage { Crime, Board, Lurk, Flee, Wait, GetOut, Stand, Done };
  BotStatus fail(Bot& bot, const std::string& why);
  engine::GameObject* policeCar(Bot& bot);
  std::string nearestParkedCar(Bot& bot) const;
  bool arrested(Bot& bot) const;

  Stage stage_ = Stage::Crime;
  std::unique_ptr<StreetTask> crime_;
  VehicleBoarding boarding_;
  CarDriver driver_;
  engine::Ref<engine::GameObject> police_;
  engine::Vector3 policeLast_{0};
  float policeTravelled_ = 0;  // metres the police car drove while the player fled
  float closest_ = 1e9f;       // closest it came to the fleeing car
  float fled_ = 0;
  engine::Vector3 fleeStart_{0};
  double stageTime_ = 0;
  double outAt_ = 0;
  double arrestedAt_ = 0;
  NavWalker walker_;
  bool walking_ = false;
  double lastPlan_ = -1e9;
  std::string car_;
};

}  // namespace bot
