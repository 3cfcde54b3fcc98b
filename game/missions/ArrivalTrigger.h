#pragma once
// A place a vehicle the player drives pulls up at: a pick-up spot, a drop point. Once such a
// vehicle has stood (slower than `stopSpeed`) inside this object's trigger for `standTime`, the
// calls wired in the scene run (load the parcel, let the passenger out, pay); with `stopSpeed`
// 0 they run as soon as it enters. A trigger set to fire once ignores every later arrival.
// Standing a moment first lets the vehicle's own sensors (a passenger's) see what is there.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PersistentCall.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class ArrivalTrigger : public engine::Component {
 public:
  std::string vehicleTag = "Vehicle";
  // Only this vehicle counts (the bike that carries the parcel); any vehicle when none is set.
  engine::Ref<engine::GameObject> vehicle;
  float stopSpeed = 2;     // m/s; 0: on entry, at any speed
  float standTime = 0.3f;  // s it must stand inside first (with a stop speed)
  bool once = true;
  std::vector<engine::PersistentCall> onArrive;

  bool arrived() const { return arrivals_ > 0; }
  int arrivals() const { return arrivals_; }

  void describe(engine::Fields& f) override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  // The vehicle `part` belongs to (the nearest object up its chain tagged `vehicleTag`).
  engine::GameObject* vehicleOf(engine::Collider& part) const;
  // That vehicle when the player drives it; null otherwise.
  engine::GameObject* drivenVehicle(engine::Collider& part) const;
  void consider(engine::Collider& other);

  int arrivals_ = 0;
  // The vehicle that set it off and has not left since: a repeatable trigger fires once per
  // visit, not once per physics step.
  engine::Ref<engine::GameObject> inside_;
  engine::Ref<engine::GameObject> standing_;  // standing inside since `standingSince_`
  double standingSince_ = 0;
};
