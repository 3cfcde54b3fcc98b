// Transform sync: what game code moved is pushed into the simulation before a step, and where
// the simulation put the bodies is written back to their Transforms after it.
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Picks up what game code moved since the last step: static and trigger colliders follow their
// Transforms, bodies whose Transform changed are teleported.
void PhysicsWorld::Impl::followTransforms() {
  for (auto& up : colliders) {
    if (!up) continue;
    ColliderSlot& s = *up;
    if (!s.object) continue;
    const uint32_t v = s.collider->transform().version();
    if (v == s.version) continue;
    s.version = v;
    Rigidbody* rb = s.collider->attachedRigidbody();
    if ((rb ? rb->slot_ : nullptr) != s.body || s.collider->transform().lossyScale() != s.scale) {
      s.shapeDirty = true;
      structureDirty = true;
      continue;
    }
    s.object->setWorldTransform(bt(leafPose(s)));
    world.updateSingleAabb(s.object.get());
  }
  for (auto& b : bodies) {
    if (!b->inWorld) continue;
    const uint32_t v = b->rb->transform().version();
    if (v == b->version) continue;
    b->version = v;
    const btTransform t = bt(objectPose(*b->rb) * b->frameLocal());
    b->body->setWorldTransform(t);
    b->body->setInterpolationWorldTransform(t);
    b->body->activate(true);
    world.updateSingleAabb(b->body.get());
  }
  if (structureDirty) rebuild();
}

void PhysicsWorld::Impl::applyMoves(float h) {
  for (auto& b : bodies) {
    if (!b->inWorld || (!b->hasMovePos && !b->hasMoveRot)) continue;
    Pose target = objectPose(*b->rb);
    if (b->hasMovePos) target.p = b->movePos;
    if (b->hasMoveRot) target.q = glm::normalize(b->moveRot);
    b->hasMovePos = b->hasMoveRot = false;
    const Pose bodyTarget = target * b->frameLocal();
    btRigidBody& body = *b->body;
    if (b->rb->isKinematic() && h > 0) {
      const Pose now = gl(body.getWorldTransform());
      body.setLinearVelocity(bt((bodyTarget.p - now.p) / h));
      Quaternion dq = bodyTarget.q * glm::conjugate(now.q);
      if (dq.w < 0) dq = -dq;
      const float angle = 2.0f * std::acos(math::clamp(dq.w, -1.0f, 1.0f));
      const Vector3 axis = math::normalized(Vector3{dq.x, dq.y, dq.z});
      body.setAngularVelocity(bt(axis * (angle / h)));
      b->kinematicMoved = true;
    }
    body.setWorldTransform(bt(bodyTarget));
    body.setInterpolationWorldTransform(bt(bodyTarget));
    body.activate(true);
    world.updateSingleAabb(&body);
  }
}

void PhysicsWorld::Impl::writeBack() {
  for (auto& b : bodies) {
    if (!b->inWorld) continue;
    btRigidBody& body = *b->body;
    Transform& t = b->rb->transform();
    if (b->rb->isKinematic()) {
      if (b->kinematicMoved) {
        b->kinematicMoved = false;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        const Pose p = gl(body.getWorldTransform()) * b->frameLocal().inverse();
        t.setPositionAndRotation(p.p, p.q);
        b->version = t.version();
      }
      continue;
    }
    // A parent body written earlier in this pass moves its children's Transforms: those
    // bodies are written too, so they stay where the simulation put them.
    if (!body.isActive() && t.version() == b->version) continue;
    const Pose p = gl(body.getWorldTransform()) * b->frameLocal().inverse();
    t.setPositionAndRotation(p.p, p.q);
    b->version = t.version();
  }
}

}  // namespace engine
