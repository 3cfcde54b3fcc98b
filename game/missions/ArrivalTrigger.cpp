/*
 * Turns physics trigger events into mission arrivals. Enter and stay events both feed consider(),
 * which finds the player's vehicle from the touching collider, times how long it has stood, and
 * runs the wired calls once per visit. The exit event ends the visit and the standing period, so a
 * repeatable trigger can fire again.
 */
#include "game/missions/ArrivalTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/driving/VehicleStatus.h"

SKYWAY_REGISTER(ArrivalTrigger);

void ArrivalTrigger::describe(engine::Fields& f) {
  Component::describe(f);
  f("vehicleTag", vehicleTag)("vehicle", vehicle)("stopSpeed", stopSpeed)("standTime", standTime)(
      "once", once)("onArrive", onArrive);
}

// The walk starts at the collider's own object, so a tagged part wins over a tagged parent.
engine::GameObject* ArrivalTrigger::vehicleOf(engine::Collider& part) const {
  for (engine::Transform* t = &part.transform(); t; t = t->parent())
    if (t->gameObject().compareTag(vehicleTag)) return &t->gameObject();
  return nullptr;
}

engine::GameObject* ArrivalTrigger::drivenVehicle(engine::Collider& part) const {
  engine::GameObject* g = vehicleOf(part);
  if (!g || (vehicle && vehicle.get() != g)) return nullptr;
  return driving::VehicleStatus::drivenByPlayer(*g) ? g : nullptr;
}

void ArrivalTrigger::onTriggerEnter(engine::Collider& other) {
  consider(other);
}

void ArrivalTrigger::onTriggerStay(engine::Collider& other) {
  consider(other);
}

// This uses vehicleOf() rather than drivenVehicle(), so a vehicle is still forgotten if the player
// got out before it left.
void ArrivalTrigger::onTriggerExit(engine::Collider& other) {
  engine::GameObject* v = vehicleOf(other);
  if (inside_ && v == inside_.get()) inside_.reset();
  if (standing_ && v == standing_.get()) standing_.reset();
}

void ArrivalTrigger::consider(engine::Collider& other) {
  if (once && arrivals_ > 0) return;
  engine::GameObject* vehicle = drivenVehicle(other);
  if (!vehicle) return;
  if (inside_.get() == vehicle) return;
  if (stopSpeed > 0) {
    const auto* body = vehicle->getComponent<engine::Rigidbody>();
    // The negated test makes a speed that is not a number count as moving. A vehicle without a
    // rigidbody counts as standing.
    if (body && !(engine::math::magnitude(body->velocity()) < stopSpeed)) {
      standing_.reset();
      return;
    }
    const double now = engine::Time::fixedTime();
    if (standing_.get() != vehicle) {
      standing_.reset(vehicle);
      standingSince_ = now;
    }
    // The small slack absorbs rounding: with 0.02 s steps, 15 steps make 0.3 s, while 0.3f is
    // slightly more than 0.3 and would otherwise cost another step.
    if (now - standingSince_ + 1e-6 < standTime) return;
  }
  inside_.reset(vehicle);
  ++arrivals_;
  const engine::Ref<ArrivalTrigger> self(this);
  for (const engine::PersistentCall& call : onArrive)
    if (self) call.invoke(engine::MethodArg{});
}
