/*
 * Bridges a game object's body settings and the physics world that simulates them. While world_ is
 * set, velocities, centre of mass and inertia are read from the world; otherwise the component's
 * own fields or simple defaults answer. Setters that affect the simulated body store the value
 * first and then call changed(), so the world sees the new state. Forces need a world and a
 * non-kinematic body. onEnable() joins the world, and onDisable() copies the velocities back
 * before leaving it.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

SKYWAY_REGISTER(Rigidbody).method("WakeUp", &Rigidbody::wakeUp).method("Sleep", &Rigidbody::sleep);

Rigidbody::~Rigidbody() = default;

namespace {
// Does nothing while the body is out of the world; the stored fields are then all there is to
// update.
void changed(Rigidbody& rb, PhysicsWorld* w) {
  if (w) w->bodyChanged(rb);
}
}  // namespace

// The floor keeps mass above zero for finite input, so setMass(0) stores 1e-7. checkLoadedValues()
// applies the same minimum to loaded fields.
void Rigidbody::setMass(float m) {
  mass_ = std::max(m, 1e-7f);
  changed(*this, world_);
}
void Rigidbody::setDrag(float d) {
  drag_ = std::max(d, 0.0f);
  changed(*this, world_);
}
void Rigidbody::setAngularDrag(float d) {
  angularDrag_ = std::max(d, 0.0f);
  changed(*this, world_);
}
void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  changed(*this, world_);
}
void Rigidbody::setIsKinematic(bool on) {
  // Setting the same value again returns before the world is notified.
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  changed(*this, world_);
}
void Rigidbody::setDetectCollisions(bool on) {
  if (detectCollisions_ == on) return;
  detectCollisions_ = on;
  changed(*this, world_);
}
void Rigidbody::setConstraints(int flags) {
  constraints_ = flags;
  changed(*this, world_);
}
// Touches only the three rotation bits (16 + 32 + 64 = 112). With FreezePositionY (4) already set,
// turning this on gives 116 and turning it off gives 4 again.
void Rigidbody::setFreezeRotation(bool on) {
  setConstraints(on ? constraints_ | RigidbodyConstraints::FreezeRotation
                    : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}
void Rigidbody::setMaxAngularVelocity(float w) {
  maxAngularVelocity_ = std::max(w, 0.0f);
}

Vector3 Rigidbody::velocity() const {
  return world_ ? world_->bodyVelocity(*this) : velocity_;
}
// In the world the value goes straight to the simulated body and velocity_ is left alone;
// onDisable() refreshes that field later.
void Rigidbody::setVelocity(const Vector3& v) {
  if (world_)
    world_->setBodyVelocity(*this, v);
  else
    velocity_ = v;
}
Vector3 Rigidbody::angularVelocity() const {
  return world_ ? world_->bodyAngularVelocity(*this) : angularVelocity_;
}
void Rigidbody::setAngularVelocity(const Vector3& w) {
  if (world_)
    world_->setBodyAngularVelocity(*this, w);
  else
    angularVelocity_ = w;
}

Vector3 Rigidbody::centerOfMass() const {
  if (world_) return world_->bodyCenterOfMass(*this);
  return customCenterOfMass_ ? centerOfMass_ : Vector3{0};
}
void Rigidbody::setCenterOfMass(const Vector3& local) {
  customCenterOfMass_ = true;
  centerOfMass_ = local;
  changed(*this, world_);
}
// Clearing the flag is enough: the old centerOfMass_ stays stored, but centerOfMass() no longer
// returns it.
void Rigidbody::resetCenterOfMass() {
  customCenterOfMass_ = false;
  changed(*this, world_);
}
Vector3 Rigidbody::worldCenterOfMass() const {
  if (world_) return world_->bodyWorldCenterOfMass(*this);
  // The local offset is rotated and moved but not scaled.
  return transform().position() + transform().rotation() * centerOfMass();
}
Vector3 Rigidbody::inertiaTensor() const {
  if (world_) return world_->bodyInertia(*this);
  // Without a world there is no computed shape to ask, so the default is that of a solid unit
  // cube, mass / 6 per axis: a mass of 3 gives 0.5.
  return customInertia_ ? inertiaTensor_ : Vector3{mass_ / 6.0f};
}
void Rigidbody::setInertiaTensor(const Vector3& diagonal) {
  // The tensor and its rotation share one custom flag, so writing one must also capture the other.
  // This has to run before the flag is set, or out of the world the getter would return the stale
  // stored rotation instead of the identity.
  if (!customInertia_) inertiaRotation_ = inertiaTensorRotation();
  customInertia_ = true;
  inertiaTensor_ = glm::max(diagonal, Vector3{1e-7f});
  changed(*this, world_);
}
Quaternion Rigidbody::inertiaTensorRotation() const {
  if (world_) return world_->bodyInertiaRotation(*this);
  return customInertia_ ? inertiaRotation_ : math::kIdentity;
}
void Rigidbody::setInertiaTensorRotation(const Quaternion& q) {
  // Captures the current moments before the flag changes, for the same reason as in
  // setInertiaTensor().
  if (!customInertia_) inertiaTensor_ = inertiaTensor();
  customInertia_ = true;
  inertiaRotation_ = glm::normalize(q);
  changed(*this, world_);
}
void Rigidbody::resetInertiaTensor() {
  customInertia_ = false;
  changed(*this, world_);
}

Vector3 Rigidbody::position() const {
  return transform().position();
}
Quaternion Rigidbody::rotation() const {
  return transform().rotation();
}

void Rigidbody::movePosition(const Vector3& p) {
  if (world_)
    world_->bodyMove(*this, &p, nullptr);
  else
    transform().setPosition(p);
}
void Rigidbody::moveRotation(const Quaternion& q) {
  if (world_)
    world_->bodyMove(*this, nullptr, &q);
  else
    transform().setRotation(q);
}

void Rigidbody::sleep() {
  if (world_) world_->bodySleep(*this);
}
void Rigidbody::wakeUp() {
  if (world_) world_->bodyWake(*this);
}
bool Rigidbody::isSleeping() const {
  return world_ ? world_->bodySleeping(*this) : false;
}

// Forces given while out of the world or kinematic are dropped, not queued for later.
void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
  if (!world_ || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      world_->bodyApplyForce(*this, force, nullptr);
      break;
    case ForceMode::Acceleration:
      // Scaling by mass cancels the body's own mass. VelocityChange below works the same way: a
      // change of 2 on a mass of 5 becomes an impulse of 10, and 10 / 5 is 2 again.
      world_->bodyApplyForce(*this, force * mass_, nullptr);
      break;
    case ForceMode::Impulse:
      world_->bodyApplyImpulse(*this, force, nullptr);
      break;
    case ForceMode::VelocityChange:
      world_->bodyApplyImpulse(*this, force * mass_, nullptr);
      break;
  }
}

void Rigidbody::addRelativeForce(const Vector3& force, ForceMode mode) {
  addForce(transform().rotation() * force, mode);
}

void Rigidbody::addForceAtPosition(const Vector3& force, const Vector3& worldPosition,
                                   ForceMode mode) {
  if (!world_ || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      world_->bodyApplyForce(*this, force, &worldPosition);
      break;
    case ForceMode::Acceleration:
      world_->bodyApplyForce(*this, force * mass_, &worldPosition);
      break;
    case ForceMode::Impulse:
      world_->bodyApplyImpulse(*this, force, &worldPosition);
      break;
    case ForceMode::VelocityChange:
      world_->bodyApplyImpulse(*this, force * mass_, &worldPosition);
      break;
  }
}

void Rigidbody::addTorque(const Vector3& torque, ForceMode mode) {
  if (!world_ || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      world_->bodyApplyTorque(*this, torque);
      break;
    case ForceMode::Acceleration:
      // The rotational counterpart of multiplying by mass: the inertia product turns an angular
      // acceleration into the torque that yields it.
      world_->bodyApplyTorque(*this, world_->bodyInertiaTimes(*this, torque));
      break;
    case ForceMode::Impulse:
      world_->bodyApplyTorqueImpulse(*this, torque);
      break;
    case ForceMode::VelocityChange:
      world_->bodyApplyTorqueImpulse(*this, world_->bodyInertiaTimes(*this, torque));
      break;
  }
}

void Rigidbody::addRelativeTorque(const Vector3& torque, ForceMode mode) {
  addTorque(transform().rotation() * torque, mode);
}

void Rigidbody::addExplosionForce(float strength, const Vector3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (!world_ || isKinematic_) return;
  const Vector3 com = worldCenterOfMass();
  // Distance to the nearest point of this body's own colliders.
  float dist = std::numeric_limits<float>::max();
  // Without this flag a body with no usable collider would keep the huge starting distance and
  // fall outside every positive radius.
  bool any = false;
  for (Collider* c : getComponentsInChildren<Collider>()) {
    // Child colliders can belong to a nested body; those, triggers and inactive ones don't count
    // toward the distance.
    if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody() != this) continue;
    any = true;
    dist = std::min(dist, glm::length(c->closestPoint(centre) - centre));
  }
  if (!any) dist = glm::length(com - centre);
  if (radius > 0 && dist > radius) return;
  // With strength 100, radius 10 and distance 4 the falloff is 0.6 and the push is 60. A radius of
  // zero or less means no range limit and full strength.
  const float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
  // Only the direction uses the lowered centre; the falloff above keeps the real one. A centre
  // level with the body and 2 away, with a modifier of 2, pushes at 45 degrees upward.
  const Vector3 from = centre - math::kUp * upwardsModifier;
  Vector3 dir = math::normalized(com - from);
  // When the centre of mass coincides with the lowered centre there is no direction to take, so
  // the push goes straight up.
  if (math::sqrMagnitude(dir) == 0) dir = math::kUp;
  addForce(dir * (strength * falloff), mode);
}

// Adds the spin's share, the cross product of angular velocity and the arm from the centre of
// mass. Spinning at (0, 2, 0), a point 3 along x gains (0, 0, -6).
Vector3 Rigidbody::getPointVelocity(const Vector3& worldPoint) const {
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::getRelativePointVelocity(const Vector3& localPoint) const {
  return getPointVelocity(transform().transformPoint(localPoint));
}

void Rigidbody::describe(Fields& f) {
  Component::describe(f);
  f("mass", mass_)("drag", drag_)("angularDrag", angularDrag_)("useGravity", useGravity_)(
      "isKinematic", isKinematic_)("detectCollisions", detectCollisions_)(
      "constraints", constraints_)("maxAngularVelocity", maxAngularVelocity_)(
      "interpolation", interpolation_)("customCenterOfMass", customCenterOfMass_)(
      "centerOfMass", centerOfMass_)("customInertia", customInertia_)(
      "inertiaTensor", inertiaTensor_)("inertiaTensorRotation", inertiaRotation_)(
      "velocity", velocity_)("angularVelocity", angularVelocity_);
}

bool Rigidbody::checkLoadedValues() {
  constexpr float kMinimumMass = 1e-7f;  // the setter's floor
  // Written as a negated comparison so that NaN is refused too, along with zero, negatives and
  // infinity.
  if (!(mass_ > 0) || !std::isfinite(mass_)) {
    Log::warning(
        fmt::format("Rigidbody on '{}': mass {} refused, using 1", gameObject().name(), mass_));
    mass_ = 1;
    return false;
  }
  // A tiny positive mass such as 1e-9 is only raised, and the result is still true.
  if (mass_ < kMinimumMass) {
    Log::warning(fmt::format("Rigidbody on '{}': mass {} raised to {}", gameObject().name(), mass_,
                             kMinimumMass));
    mass_ = kMinimumMass;
  }
  return true;
}

void Rigidbody::onEnable() {
  // Runs before addBody() so the world never receives a refused mass from this path.
  checkLoadedValues();
  world_ = &gameObject().engine().service<PhysicsWorld>();
  world_->addBody(*this);
}

void Rigidbody::onDisable() {
  if (!world_) return;
  // The velocities must be read while the body is still registered; they are what velocity()
  // returns once world_ is null.
  velocity_ = world_->bodyVelocity(*this);
  angularVelocity_ = world_->bodyAngularVelocity(*this);
  PhysicsWorld* w = world_;
  // Cleared before removeBody(), so any call back into this component during removal already uses
  // the stored fields.
  world_ = nullptr;
  w->removeBody(*this);
}

}  // namespace engine
