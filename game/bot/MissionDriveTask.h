#pragma once
// "mission:N" for the missions played at the wheel (0, 2, 3 and 8): the bot accepts the mission
// at the mission point, walks to the mission's car and gets in by the on-screen button, and
// drives it over the city's lanes to each of the mission's points as it appears: the start
// point, then the end point (mission 3: at the start point it waits until the three passengers
// have walked over and sit in the car); mission 8: the vehicle check points one after another,
// then the finish line. It waits at the last point for the completed panel.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bot/CarDriver.h"
#include "game/bot/MissionTaskBase.h"
#include "game/bot/VehicleBoarding.h"

namespace bot {

class MissionDriveTask : public MissionTaskBase {
 public:
  explicit MissionDriveTask(int mission) : MissionTaskBase(mission) {}

  double timeLimit() const override { return 300.0; }
  std::string progress(Bot& bot) const override;

  // The car a mission is played with: the one the mission manager provides, else the one
  // named after the mission.
  static engine::GameObject* missionCar(Bot& bot, int mission);

 protected:
  BotStatus accepted(Bot& bot) override;
  BotStatus play(Bot& bot) override;
  bool expected(Bot& bot, std::string& result) override;

 private:
  enum class Step { Boarding, Driving, Waiting };
  // The point to drive to now, and whether the car should stand there; null while none shows.
  engine::GameObject* nextPoint(Bot& bot, bool& last) const;
  bool waitForPassengers(Bot& bot) const;
  bool plan(Bot& bot, engine::GameObject* point, bool last, std::string& why);
  BotStatus drive(Bot& bot);

  Step step_ = Step::Boarding;
  VehicleBoarding boarding_;
  CarDriver driver_;
  engine::Ref<engine::GameObject> car_;
  engine::Ref<engine::GameObject> heading_;    // the point the current route goes to
  engine::Ref<engine::GameObject> lastPoint_;  // the last point a route was planned to
  bool headingLast_ = false;
  bool arrived_ = false;
  int points_ = 0;  // points driven to
  int replans_ = 0;
  double waitingSince_ = -1;
  float driven_ = 0;  // metres driven
  engine::Vector3 lastAt_{0};
  bool odometerFrom_ = false;
};

}  // namespace bot
