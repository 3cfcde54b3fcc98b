#pragma once
// "delivery": the bot walks to the delivery bike, gets on by the on-screen button, rides to
// the parcel's pick-up point and stops there, which loads the parcel onto the bike and picks a
// destination; it then rides to that destination (the one shown), stops, and the parcel is
// unloaded and paid for. It succeeds when the parcel stands at the destination, the completed
// panel shows and the cash has grown by the mission's pay; then it gets off.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/ErrandTask.h"

class BoxDelivery;
class PickupBox;

namespace bot {

class DeliveryTask : public ErrandTask {
 public:
  static constexpr const char* kBike = "DeliveryBike";
  static constexpr const char* kPickUp = "ParcelPickup";

  DeliveryTask();

 protected:
  std::string prepare(Bot& bot, engine::GameObject& vehicle) override;
  bool cargoExists() const override { return parcel_.get() != nullptr; }
  bool onBoard(const engine::GameObject& vehicle) const override;
  std::string loaded(Bot& bot, engine::GameObject& vehicle, double waited) override;
  bool offBoard(const engine::GameObject& vehicle) const override { return !onBoard(vehicle); }
  std::string delivered(Bot& bot, int cash, std::string& line) override;

 private:
  engine::Ref<PickupBox> picker_;
  engine::Ref<BoxDelivery> delivery_;
  engine::Ref<engine::GameObject> parcel_;
};

}  // namespace bot
