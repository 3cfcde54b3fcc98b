/*
 * Looks up the traffic status from any part of a vehicle through its parents.
 */
#include "kits/driving/VehicleStatus.h"

#include "engine/core/GameObject.h"

SKYWAY_REGISTER_AS(driving::VehicleStatus, "driving.VehicleStatus");

namespace driving {

void VehicleStatus::describe(engine::Fields& f) { f("status", status); }

VehicleStatus* VehicleStatus::of(const engine::GameObject& part) {
  return part.getComponentInParent<VehicleStatus>();
}

bool VehicleStatus::drivenByPlayer(const engine::GameObject& part) {
  const VehicleStatus* s = of(part);
  // Something without a status counts as not driven by the player.
  return s && s->playerDriving();
}

}  // namespace driving
