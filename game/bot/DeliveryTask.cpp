/*
 * Fills in the parcel-specific steps of the errand: prepare collects the scene objects from the
 * bike's PickupBox, the hierarchy shows whether the parcel is loaded, and loaded sets the
 * destination that delivered later measures against. The string-returning steps give an empty
 * string for success and the reason otherwise.
 */
#include "game/bot/DeliveryTask.h"

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/missions/BoxDelivery.h"
#include "game/missions/PickupBox.h"

namespace bot {
namespace {

namespace math = engine::math;

const bool registered = BotTaskRegistry::instance().add(
    "delivery",
    "get on the delivery bike, ride to the parcel, load it by stopping there, ride it to the "
    "destination shown and stop to unload it and be paid",
    [](const BotTaskArgs&) { return std::make_unique<DeliveryTask>(); });

}  // namespace

DeliveryTask::DeliveryTask()
    : ErrandTask(
          {"delivery", kBike, kPickUp, "the parcel", "riding", "got off the bike", 5.0, true}) {}

std::string DeliveryTask::prepare(Bot&, engine::GameObject& bike) {
  picker_ = bike.getComponent<PickupBox>();
  if (!picker_) return "the bike carries no parcel rack";
  delivery_ = picker_->Delivery;
  parcel_ = picker_->_box;
  if (!delivery_ || !parcel_) return "no parcel or destinations in the scene";
  return "";
}

// Climbs from the parcel's parent upwards, so it counts as loaded at any depth under the bike, for
// example parcel, rack, bike. A vanished parcel also gives false, which offBoard turns into true;
// cargoExists tells the two cases apart.
bool DeliveryTask::onBoard(const engine::GameObject& bike) const {
  if (!parcel_) return false;
  for (const engine::Transform* t = parcel_->transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &bike) return true;
  return false;
}

std::string DeliveryTask::loaded(Bot&, engine::GameObject&, double) {
  // Read here and not in prepare, because the destination is picked by the loading itself.
  if (!delivery_ || !delivery_->DestinationPoint)
    return "the parcel is loaded but has no destination";
  setDestination(&delivery_->DestinationPoint->gameObject());
  if (!destination()->activeInHierarchy())
    return fmt::format("the destination \"{}\" is not shown", destination()->name());
  return "";
}

std::string DeliveryTask::delivered(Bot&, int cash, std::string& line) {
  // The distance is for the report only; no limit is applied to it here.
  const float off =
      math::distance(parcel_->transform().position(), destination()->transform().position());
  line = fmt::format("delivery: parcel delivered to \"{}\" ({:.1f} m from its centre), paid ${}",
                     destination()->name(), off, cash);
  return "";
}

}  // namespace bot
