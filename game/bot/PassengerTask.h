#pragma once
// "passenger": the bot walks to the taxi, gets in by the on-screen button, drives to the fare
// waiting at the kerb and stops by them; the fare gets in and the arrow over the taxi turns to
// the destination, which the bot drives to and stops at; the fare gets out there and the ride
// is paid. It succeeds when the fare stands outside at the destination, the arrow has pointed
// the way, the completed panel shows and the cash has grown by the mission's pay; then it gets
// out.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/RouteDriver.h"
#include "game/bot/VehicleBoarding.h"

class AgentPick;
class PickAgent;
class TargetLocator;

namespace bot {

class PassengerTask : public BotTask {
 public:
  static constexpr const char* kTaxi = "PassengerTaxi";
  static constexpr const char* kPickUp = "FarePickup";

  double timeLimit() const override { return 150.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Stage { Board, ToFare, Boarding, ToDestination, Alighting, GetOut, Done };
  BotStatus fail(Bot& bot, const std::string& why);
  // Degrees between the arrow and the way to the destination, on the ground plane.
  float arrowError() const;

  Stage stage_ = Stage::Board;
  VehicleBoarding boarding_;
  RouteDriver driver_;
  engine::Ref<PickAgent> pick_;
  engine::Ref<AgentPick> fare_;
  engine::Ref<TargetLocator> locator_;
  engine::Ref<engine::GameObject> pickUp_;
  engine::Ref<engine::GameObject> destination_;
  double stageTime_ = 0;
  float worstArrowOnTheWay_ = 0;  // the largest arrow error once it had settled, degrees
  int arrowSamples_ = 0;
  int cashBefore_ = 0;
  std::string result_;
};

}  // namespace bot
