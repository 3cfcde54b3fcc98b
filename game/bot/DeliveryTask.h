#pragma once
// "delivery": the bot walks to the delivery bike, gets on by the on-screen button, rides to
// the parcel's pick-up point and stops there, which loads the parcel onto the bike and picks a
// destination; it then rides to that destination (the one shown), stops, and the parcel is
// unloaded and paid for. It succeeds when the parcel stands at the destination, the completed
// panel shows and the cash has grown by the mission's pay; then it gets off.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/RouteDriver.h"
#include "game/bot/VehicleBoarding.h"

class BoxDelivery;
class PickupBox;

namespace bot {

class DeliveryTask : public BotTask {
 public:
  static constexpr const char* kBike = "DeliveryBike";
  static constexpr const char* kPickUp = "ParcelPickup";

  double timeLimit() const override { return 150.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Stage { Board, ToPickUp, Loading, ToDestination, Unloading, GetOff, Done };
  BotStatus fail(Bot& bot, const std::string& why);

  Stage stage_ = Stage::Board;
  VehicleBoarding boarding_;
  RouteDriver driver_;
  engine::Ref<PickupBox> picker_;
  engine::Ref<BoxDelivery> delivery_;
  engine::Ref<engine::GameObject> parcel_;
  engine::Ref<engine::GameObject> pickUp_;
  engine::Ref<engine::GameObject> destination_;
  double stageTime_ = 0;
  int cashBefore_ = 0;
  std::string result_;
};

}  // namespace bot
