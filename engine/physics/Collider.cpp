/*
 * Ties a collider to the physics world for as long as it is enabled: onEnable looks the world up
 * and registers, onDisable unregisters and clears the pointer. Setters report through
 * shapeChanged, which does nothing while world_ is null.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

SKYWAY_REGISTER(Collider);

Collider::~Collider() = default;

void Collider::setIsTrigger(bool on) {
  // An unchanged value returns early, which spares the world a needless shape rebuild.
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  shapeChanged();
}

void Collider::setFriction(float f) {
  friction_ = f;
  shapeChanged();
}

void Collider::setBounciness(float b) {
  bounciness_ = b;
  shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object, so a body there wins over a parent's; a disabled body is
  // passed over and the climb goes on.
  for (const GameObject* g = &gameObject(); g; g = g->parentObject())
    for (const auto& c : g->components())
      if (auto* rb = componentAs<Rigidbody>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::describe(Fields& f) {
  Component::describe(f);
  f("isTrigger", isTrigger_)("friction", friction_)("bounciness", bounciness_);
}

void Collider::onEnable() {
  world_ = &gameObject().engine().service<PhysicsWorld>();
  world_->addCollider(*this);
}

void Collider::onDisable() {
  if (world_) world_->removeCollider(*this);
  world_ = nullptr;
}

void Collider::shapeChanged() {
  if (world_) world_->colliderChanged(*this);
}

}  // namespace engine
