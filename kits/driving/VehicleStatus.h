#pragma once
// Who has a vehicle: the traffic status every car, bike and tank carries. Triggers that only a
// vehicle the player drives may set off (mission start and end points, vehicle check points)
// ask this, whatever collider of the vehicle touched them.

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace driving {

enum class TrafficStatus {
  EmptyEngineOff = 0,
  EmptyEngineOn = 1,
  AIDriven = 2,
  PlayerDriven = 3,
  PoliceCar = 4
};
SKYWAY_ENUM(TrafficStatus, EmptyEngineOff, EmptyEngineOn, AIDriven, PlayerDriven, PoliceCar)

class VehicleStatus : public engine::Component {
 public:
  TrafficStatus status = TrafficStatus::EmptyEngineOff;

  bool playerDriving() const { return status == TrafficStatus::PlayerDriven; }

  // The status on `part` or the nearest parent that has one; null for something not a vehicle.
  static VehicleStatus* of(const engine::GameObject& part);
  // True when `part` belongs to a vehicle the player drives.
  static bool drivenByPlayer(const engine::GameObject& part);

  void describe(engine::Fields& f) override;
};

}  // namespace driving
