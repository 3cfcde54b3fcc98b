/*
 * Runs the simulation in two frame phases: fixedStep advances it, then deliverContacts hands out
 * the contacts. A step first syncs with the scene, applies requested moves and simulates the
 * wheels, then caps spin, records each body's motion, runs the solver and writes results back.
 * That order matters, since each stage works on what the previous one left. Bodies, colliders,
 * joints and wheels live in Impl, whose structureDirty flag asks for a rebuild before they are
 * next used.
 */
#include "engine/physics/PhysicsWorld.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelCollider.h"

// The world's source is split along its seams: this file steps the world; the shapes and bodies,
// the transform sync, the contacts and the queries each have a PhysicsWorld*.cpp of their own.

namespace engine {

// ---- PhysicsWorld.

PhysicsWorld::PhysicsWorld(Engine& engine) : Service(engine) {
  // The step length is read inside the lambda, so a changed fixedDeltaTime takes effect on the
  // next run.
  runIn(FramePhase::Physics, 0, "PhysicsWorld",
        [this] { fixedStep(this->engine().clock().fixedDeltaTime); });
  runIn(FramePhase::Contacts, 0, "PhysicsWorld contacts", [this] { deliverContacts(); });
  // All bits set means every pair of layers collides until told otherwise.
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xFFFFFFFFu);
  impl_ = std::make_unique<Impl>(*this);
  impl_->world.setGravity(bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  // The components' slot_ pointers lead into storage that goes away with impl_, so they are
  // cleared first. Entries in colliders can be null, hence the check.
  for (auto& c : impl_->colliders)
    if (c) c->collider->slot_ = nullptr;
  for (auto& b : impl_->bodies) b->rb->slot_ = nullptr;
  for (auto& j : impl_->joints) j->joint->slot_ = nullptr;
}

PhysicsWorld* PhysicsWorld::current() {
  Engine* e = Engine::current();
  return e ? &e->service<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::setGravity(const Vector3& g) {
  gravity_ = g;
  impl_->world.setGravity(bt(g));
  // Each body holds its own gravity, and a sleeping one would not react to the change until woken.
  for (auto& b : impl_->bodies)
    if (b->inWorld && b->rb->useGravity()) {
      b->body->setGravity(bt(g));
      b->body->activate(true);
    }
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // Both rows are written to keep the matrix symmetric, because layersCollide reads only row a.
  // Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
  auto set = [&](int row, int col) {
    if (ignore)
      layerMatrix_[row] &= ~(1u << col);
    else
      layerMatrix_[row] |= 1u << col;
  };
  set(a, b);
  set(b, a);
  // Existing pairs were filtered when they formed: let the broadphase form them again.
  Impl& m = *impl_;
  for (auto& c : m.colliders)
    if (c && c->object)
      m.world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
          c->object->getBroadphaseHandle(), &m.dispatcher);
  for (auto& bs : m.bodies)
    if (bs->inWorld)
      m.world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
          bs->body->getBroadphaseHandle(), &m.dispatcher);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (layerMatrix_[a] >> b) & 1u;
}

void PhysicsWorld::sync() {
  // Pending structural changes go first, so that transforms are followed on the current set of
  // bodies and shapes.
  if (impl_->structureDirty) impl_->rebuild();
  impl_->followTransforms();
}

void PhysicsWorld::fixedStep(float h) {
  Impl& m = *impl_;
  // Damping depends on the step length, so it is reapplied to all bodies only when that length
  // changes.
  if (h != m.dampingStep) {
    m.dampingStep = h;
    for (auto& b : m.bodies) m.applyDamping(*b, h);
  }
  sync();
  m.applyMoves(h);

  // Counted before any wheel runs, so each wheel is told how many share its body: four on one car
  // each get 4. A wheel without a registered body gets 1.
  std::map<BodySlot*, int> wheelsPerBody;
  for (WheelCollider* w : m.wheels)
    if (Rigidbody* rb = w->attachedRigidbody(); rb && rb->slot_) ++wheelsPerBody[rb->slot_];
  // Loops over a copy, so adding or removing entries in m.wheels during simulate does not
  // invalidate the iteration.
  for (WheelCollider* w : std::vector<WheelCollider*>(m.wheels)) {
    Rigidbody* rb = w->attachedRigidbody();
    w->simulate(h, rb && rb->slot_ ? wheelsPerBody[rb->slot_] : 1);
  }
  // Catches structural changes made while the wheels ran, before the solver sees the bodies.
  if (m.structureDirty) m.rebuild();

  for (auto& b : m.bodies) {
    if (!b->inWorld) continue;
    // Spin is capped before the solver runs, so joints see the same velocities they solve.
    const btVector3 w = b->body->getAngularVelocity();
    const float maxW = b->rb->maxAngularVelocity();
    // Scales the spin down and keeps its axis: a limit of 7 and a speed of 14 give a factor of
    // 0.5.
    if (w.length2() > maxW * maxW) b->body->setAngularVelocity(w * (maxW / w.length()));
    // Saved now because the solver is about to overwrite these values.
    b->preVel = gl(b->body->getLinearVelocity());
    b->preAng = gl(b->body->getAngularVelocity());
    b->preCom = gl(b->body->getCenterOfMassPosition());
  }
  m.enclosed.clear();
  // Zero substeps makes Bullet take one step of exactly h instead of splitting time by its own
  // fixed step.
  m.world.stepSimulation(h, 0);
  ++steps_;
  m.writeBack();
}

void PhysicsWorld::deliverContacts() { impl_->contacts(); }

size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}
size_t PhysicsWorld::awakeBodyCount() const {
  size_t n = 0;
  // Bodies that are not dynamic are left out even when active.
  for (auto& b : impl_->bodies)
    if (b->inWorld && b->dynamic() && b->body->isActive()) ++n;
  return n;
}
size_t PhysicsWorld::colliderCount() const {
  return impl_->liveColliders;
}
}  // namespace engine
