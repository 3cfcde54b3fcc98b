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
#include "game/bot/ErrandTask.h"

class AgentPick;
class PickAgent;
class TargetLocator;

namespace bot {

class PassengerTask : public ErrandTask {
 public:
  static constexpr const char* kTaxi = "PassengerTaxi";
  static constexpr const char* kPickUp = "FarePickup";

  PassengerTask();

 protected:
  std::string prepare(Bot& bot, engine::GameObject& vehicle) override;
  bool cargoExists() const override { return fare_.get() != nullptr; }
  bool onBoard(const engine::GameObject& vehicle) const override;
  std::string loaded(Bot& bot, engine::GameObject& vehicle, double waited) override;
  void onTheWay(Bot& bot) override;
  bool offBoard(const engine::GameObject& vehicle) const override;
  std::string delivered(Bot& bot, int cash, std::string& line) override;

 private:
  // Degrees between the arrow and the way to the destination, on the ground plane.
  float arrowError() const;

  engine::Ref<PickAgent> pick_;
  engine::Ref<AgentPick> fare_;
  engine::Ref<TargetLocator> locator_;
  double leftAt_ = 0;
  float worstArrowOnTheWay_ = 0;  // the largest arrow error once it had settled, degrees
  int arrowSamples_ = 0;
};

}  // namespace bot
