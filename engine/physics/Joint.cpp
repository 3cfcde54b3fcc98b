/*
 * Keeps a joint registered with the engine's PhysicsWorld while it is enabled. The joint's
 * settings are public fields with no setters, so edits go unannounced until refresh is called, and
 * refresh does nothing while world_ is null.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

SKYWAY_REGISTER(Joint);

Joint::~Joint() = default;

Rigidbody* Joint::body() const {
  Rigidbody* rb = getComponent<Rigidbody>();
  // A disabled body counts as none, and unlike Collider::attachedRigidbody this does not climb to
  // the parents.
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void Joint::refresh() {
  if (world_) world_->jointChanged(*this);
}

void Joint::describe(Fields& f) {
  Component::describe(f);
  f("connectedBody", connectedBody)("anchor", anchor)("axis", axis)("enableCollision",
                                                                    enableCollision);
}

void Joint::onEnable() {
  world_ = &gameObject().engine().service<PhysicsWorld>();
  world_->addJoint(*this);
}

void Joint::onDisable() {
  if (world_) world_->removeJoint(*this);
  world_ = nullptr;
}

}  // namespace engine
