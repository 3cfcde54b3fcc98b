// Shapes, bodies and joints: building the simulation's objects from our components, and the
// body-state operations that read and write them.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

// Turns the collider component into a Bullet shape with the transform's scale baked in. The scaled
// centre goes to s.offset, since the shape itself sits around its own origin. Whatever uses the
// shape is updated afterwards by rebuild().
void PhysicsWorld::Impl::buildShape(ColliderSlot& s) {
  // A body's compound or a collision object may still point at the replaced shape, so it is parked
  // until rebuild() clears oldShapes.
  if (s.shape) oldShapes.push_back(std::move(s.shape));
  if (s.mesh) {
    // The old shape may still point at the old triangles until the rebuild ends.
    struct MeshHolder : btEmptyShape {
      std::unique_ptr<btTriangleMesh> mesh;
    };
    auto holder = std::make_unique<MeshHolder>();
    holder->mesh = std::move(s.mesh);
    oldShapes.push_back(std::move(holder));
  }
  Collider& c = *s.collider;
  const Vector3 scale = c.transform().lossyScale();
  // Sizes use the absolute scale while offsets keep its sign, so mirroring moves a shape without
  // making an extent negative. A box of size 1 centred at x = 1 under x scale -2 gets offset -2
  // and half extent 1.
  const Vector3 as = glm::abs(scale);
  s.scale = scale;
  s.offset = Vector3{0};
  if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    s.offset = scale * box->center();
    s.shape = std::make_unique<btBoxShape>(
        bt(glm::max(glm::abs(box->size()) * as * 0.5f, Vector3{1e-4f})));
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
    s.offset = scale * sphere->center();
    s.shape = std::make_unique<btSphereShape>(std::max(sphere->worldRadius(), 1e-4f));
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
    s.offset = scale * cap->center();
    const int axis = cap->direction();
    // The larger scale of the two axes across the capsule sets the radius; for direction 1 those
    // are indices 2 and 0. Radius 0.5 under scale (1, 1, 3) becomes 1.5.
    const float r =
        std::max(cap->radius() * std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]), 1e-4f);
    // Bullet's capsule height spans only the cap centres, so both caps come off. Height 4 with r =
    // 0.5 leaves 3; height 2 with r = 1.5 would give -1 and is held at 0, which makes a sphere.
    const float h = std::max(0.0f, cap->height() * as[axis] - 2.0f * r);
    if (axis == 0)
      s.shape = std::make_unique<btCapsuleShapeX>(r, h);
    else if (axis == 2)
      s.shape = std::make_unique<btCapsuleShapeZ>(r, h);
    else
      s.shape = std::make_unique<btCapsuleShape>(r, h);
  } else if (auto* meshCol = dynamic_cast<MeshCollider*>(&c)) {
    const auto& mesh = meshCol->sharedMesh();
    if (!mesh || mesh->triangleCount() == 0) {
      s.shape = std::make_unique<btEmptyShape>();
    } else if (meshCol->convex()) {
      auto hull = std::make_unique<btConvexHullShape>();
      // Passing false puts off the bounds update for each point; the single recalcLocalAabb()
      // after the loop covers them all.
      for (const Vector3& v : mesh->vertices) hull->addPoint(bt(v * scale), false);
      hull->recalcLocalAabb();
      s.shape = std::move(hull);
    } else {
      // The BVH shape reads its triangles from this mesh without owning it, so s.mesh has to live
      // as long as the shape.
      s.mesh = std::make_unique<btTriangleMesh>();
      const auto& v = mesh->vertices;
      const auto& t = mesh->triangles;
      // An incomplete last triple is ignored: 8 indices give triangles at 0 and 3, and i = 6 stops
      // because 6 + 2 is not below 8.
      for (size_t i = 0; i + 2 < t.size(); i += 3)
        s.mesh->addTriangle(bt(v[t[i]] * scale), bt(v[t[i + 1]] * scale), bt(v[t[i + 2]] * scale),
                            true);
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
    }
  } else {
    s.shape = std::make_unique<btEmptyShape>();
  }
  s.shape->setUserPointer(&s);
  s.shapeDirty = false;
}

// Does nothing for a slot without its own object. The world holds a raw pointer, so the object is
// taken out before it is freed.
void PhysicsWorld::Impl::removeOwnObject(ColliderSlot& s) {
  if (!s.object) return;
  world.removeCollisionObject(s.object.get());
  s.object.reset();
}

// Gives a trigger, or a collider without a body, its own collision object. rebuild() first removes
// any earlier object and sets s.body, s.trigger and s.shape, since the flags and shape here come
// from them.
void PhysicsWorld::Impl::addOwnObject(ColliderSlot& s) {
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(s.shape.get());
  o->setWorldTransform(bt(leafPose(s)));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) {
    flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
  }
  o->setCollisionFlags(flags);
  // Triggers stay awake so sleeping bodies inside them keep reporting.
  o->forceActivationState(s.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  o->setFriction(s.collider->friction());
  o->setRestitution(s.collider->bounciness());
  o->setUserIndex(kColliderObject);
  o->setUserPointer(&s);
  s.version = s.collider->transform().version();
  world.addCollisionObject(o.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  s.object = std::move(o);
}

// ---- Bodies.
void PhysicsWorld::Impl::applyDamping(BodySlot& b, float h) {
  // h is a divisor below, so a zero or negative step leaves the old damping in place.
  if (h <= 0 || !b.body) return;
  // The engine's drag scales velocity by 1 / (1 + drag h) per step; Bullet scales it by
  // (1 - d)^h, so pick d to match.
  auto match = [h](float drag) {
    // Drag 1 with h = 0.02 should scale velocity by 1 / 1.02 = 0.9804 per step. Raised to the
    // power 50 that is 0.3715, so d = 0.6285, and Bullet's 0.3715^0.02 gives 0.9804 again.
    const float d = 1.0f - std::pow(1.0f / (1.0f + drag * h), 1.0f / h);
    return math::clamp(d, 0.0f, 1.0f);
  };
  b.body->setDamping(match(b.rb->drag()), match(b.rb->angularDrag()));
}

// Drops the constraints that have this body at either end but keeps their joint slots, marked
// dirty so that rebuildJoint() makes new ones. Bullet constraints refer to their bodies directly,
// so this has to happen before a body is rebuilt or freed.
void PhysicsWorld::Impl::removeJointsOf(BodySlot& b) {
  for (auto& j : joints)
    if (j->constraint && (j->a == &b || j->b == &b)) {
      world.removeConstraint(j->constraint.get());
      j->constraint.reset();
      j->dirty = true;
    }
}

// Takes the body out of the world, recomputes its members, mass frame, compound and settings, and
// adds it again. An existing btRigidBody is reused, so its velocities carry over. Member shapes
// must be current already, which is why rebuild() handles colliders first.
void PhysicsWorld::Impl::rebuildBody(BodySlot& b) {
  Rigidbody& rb = *b.rb;
  removeJointsOf(b);
  if (b.inWorld) {
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  b.members.clear();
  for (auto& c : colliders)
    if (c && c->body == &b && !c->trigger) b.members.push_back(c.get());

  const Pose tf = objectPose(rb);
  const Pose itf = tf.inverse();
  std::vector<Pose> childInObject;
  std::vector<btScalar> masses;
  float totalVolume = 0;
  for (ColliderSlot* c : b.members) {
    childInObject.push_back(itf * leafPose(*c));
    // The floor keeps totalVolume above zero for the division below, even when a collider reports
    // no volume.
    const float v = std::max(c->collider->volume(), 1e-6f);
    masses.push_back(v);
    totalVolume += v;
  }
  // Mass is shared out by volume: a mass of 10 over volumes 1 and 3 becomes 2.5 and 7.5.
  for (auto& m : masses) m = rb.mass() * m / totalVolume;

  // Without members the centre of mass stays at the object's origin, and the inertia is that of a
  // solid unit cube, mass / 6 on each axis.
  Vector3 com{0}, inertia{rb.mass() / 6.0f};
  Quaternion rot = math::kIdentity;
  if (!b.members.empty()) {
    // This temporary compound holds the children in object space so Bullet can work out the centre
    // of mass and principal axes, which the real compound needs before it can be built.
    btCompoundShape probe(false, static_cast<int>(b.members.size()));
    for (size_t i = 0; i < b.members.size(); ++i)
      probe.addChildShape(bt(childInObject[i]), b.members[i]->shape.get());
    btTransform principal;
    btVector3 principalInertia;
    probe.calculatePrincipalAxisTransform(masses.data(), principal, principalInertia);
    com = gl(principal.getOrigin());
    rot = glm::normalize(gl(principal.getRotation()));
    inertia = glm::max(gl(principalInertia), Vector3{1e-6f});
  }
  if (rb.customCenterOfMass_) com = rb.centerOfMass_;
  if (rb.customInertia_) {
    inertia = rb.inertiaTensor_;
    rot = rb.inertiaRotation_;
  }
  b.com = com;
  b.frameRot = rot;
  b.inertia = inertia;

  // Bullet takes a body's origin as its centre of mass and its axes as the principal axes, so the
  // children are restated in that frame. With the centre of mass at (0, 1, 0) and no rotation, a
  // child at (0, 3, 0) moves to (0, 2, 0).
  const Pose frame = b.frameLocal();
  const Pose iframe = frame.inverse();
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
  // Child i corresponds to members[i]; enclosedInTrigger() relies on the two orders matching.
  for (size_t i = 0; i < b.members.size(); ++i)
    compound->addChildShape(bt(iframe * childInObject[i]), b.members[i]->shape.get());
  if (b.members.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    compound->addChildShape(btTransform::getIdentity(), b.empty.get());
  }

  const bool fresh = !b.body;
  if (fresh) {
    btRigidBody::btRigidBodyConstructionInfo ci(rb.mass(), nullptr, compound.get(), bt(inertia));
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserPointer(&b);
  } else {
    b.body->setCollisionShape(compound.get());
  }
  // This frees the previous compound, so it waits until the body points at the new one.
  b.compound = std::move(compound);
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rb.isKinematic()) {
    // In Bullet, setMassProps() with mass 0 also sets the static flag. Writing the flags
    // afterwards clears it again and leaves the body kinematic.
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setMassProps(rb.mass(), bt(inertia));
    body.setCollisionFlags(flags);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  if (!rb.detectCollisions())
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  body.updateInertiaTensor();
  const Pose world0 = tf * frame;
  body.setWorldTransform(bt(world0));
  body.setInterpolationWorldTransform(bt(world0));
  if (!b.members.empty()) {
    // Bullet keeps one friction and one restitution per object, so the first member's values stand
    // for the whole compound.
    body.setFriction(b.members[0]->collider->friction());
    body.setRestitution(b.members[0]->collider->bounciness());
  }
  applyDamping(b, dampingStep > 0 ? dampingStep : Time::fixedDeltaTime());
  const int c = rb.constraints();
  body.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                 c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                 c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
  body.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                  c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                  c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
  if (rb.useGravity())
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  else
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // A new body starts from the velocities stored in the component. A rebuilt one keeps its own,
  // which the stored values need not match.
  if (fresh) {
    body.setLinearVelocity(bt(rb.velocity_));
    body.setAngularVelocity(bt(rb.angularVelocity_));
  }
  world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  // Adding a body can make Bullet overwrite its gravity with the world's, so this has to follow
  // addRigidBody().
  body.setGravity(rb.useGravity() ? bt(owner.gravity_) : btVector3(0, 0, 0));
  b.inWorld = true;
  b.version = rb.transform().version();
  b.dirty = false;
  // Joints compare this count with the one they were built against, which reveals a rebuild even
  // though the slot and btRigidBody keep their addresses.
  ++b.generation;
}

// Drops the joint's constraint when it is out of date or can no longer exist, keeps it when
// nothing changed, and otherwise builds one from the current poses. It reads body transforms and
// generations, so the bodies have to be rebuilt first.
void PhysicsWorld::Impl::rebuildJoint(JointSlot& j) {
  Joint& joint = *j.joint;
  Rigidbody* ra = joint.body();
  Rigidbody* rbB = joint.connectedBody.get();
  if (rbB) joint.hadConnected_ = true;
  // Losing a connected body breaks the joint, so it does not turn into one pinned to the world.
  if (joint.hadConnected_ && joint.connectedBody.destroyed()) joint.broken_ = true;
  BodySlot* a = ra ? ra->slot_ : nullptr;
  BodySlot* b = rbB ? rbB->slot_ : nullptr;
  const bool wantB = joint.hadConnected_;
  const bool possible = !joint.broken_ && a && a->inWorld && (!wantB || (b && b->inWorld));
  // `a` can be null, but the generation tests are reached only when `possible` holds, and that
  // requires `a`.
  if (j.constraint && (!possible || j.dirty || j.a != a || j.b != b || j.genA != a->generation ||
                       (b && j.genB != b->generation))) {
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  j.dirty = false;
  if (!possible || j.constraint) return;
  j.a = a;
  j.b = b;
  j.genA = a->generation;
  j.genB = b ? b->generation : 0;

  const Transform& t = joint.transform();
  const Vector3 anchorW = t.transformPoint(joint.anchor);
  const Vector3 axisW = math::normalized(t.transformDirection(joint.axis));
  // The joint frame is set up once in world space, then restated relative to each body's
  // centre-of-mass transform, as Bullet expects. Both ends coincide at this moment, so the present
  // relative pose becomes the joint's neutral one.
  const Pose poseA = gl(a->body->getWorldTransform());
  if (auto* cj = dynamic_cast<CharacterJoint*>(&joint)) {
    // Cone-twist frames twist about X: X along the axis, Y along the swing axis.
    Vector3 swing =
        math::normalized(math::projectOnPlane(t.transformDirection(cj->swingAxis), axisW));
    // A swing axis parallel to the twist axis projects to zero. The cross product with right then
    // supplies a perpendicular, or the one with up if the axis itself lies along right.
    if (math::sqrMagnitude(swing) == 0) swing = math::normalized(glm::cross(axisW, math::kRight));
    if (math::sqrMagnitude(swing) == 0) swing = math::normalized(glm::cross(axisW, math::kUp));
    const glm::mat3 m(axisW, swing, glm::cross(axisW, swing));
    const Pose frameW{anchorW, glm::normalize(glm::quat_cast(m))};
    const btTransform fa = bt(poseA.inverse() * frameW);
    std::unique_ptr<btConeTwistConstraint> c;
    if (b)
      c = std::make_unique<btConeTwistConstraint>(
          *a->body, *b->body, fa, bt(gl(b->body->getWorldTransform()).inverse() * frameW));
    else
      c = std::make_unique<btConeTwistConstraint>(*a->body, fa);
    // The cone-twist constraint takes one symmetric twist span, so the wider limit counts on both
    // sides: -20 and 70 degrees allow 70 either way.
    const float twist = std::max(std::fabs(cj->lowTwistLimit), std::fabs(cj->highTwistLimit));
    c->setLimit(cj->swing1Limit * math::kDeg2Rad, cj->swing2Limit * math::kDeg2Rad,
                twist * math::kDeg2Rad);
    j.constraint = std::move(c);
  } else {
    // Hinge frames turn about Z.
    Vector3 up = math::normalized(glm::cross(axisW, math::kRight));
    if (math::sqrMagnitude(up) == 0) up = math::normalized(glm::cross(axisW, math::kForward));
    const Pose frameW{anchorW, math::lookRotation(axisW, up)};
    const btTransform fa = bt(poseA.inverse() * frameW);
    std::unique_ptr<btHingeConstraint> c;
    if (b)
      c = std::make_unique<btHingeConstraint>(
          *a->body, *b->body, fa, bt(gl(b->body->getWorldTransform()).inverse() * frameW));
    else
      c = std::make_unique<btHingeConstraint>(*a->body, fa);
    if (auto* hj = dynamic_cast<HingeJoint*>(&joint); hj && hj->useLimits)
      c->setLimit(hj->limits.min * math::kDeg2Rad, hj->limits.max * math::kDeg2Rad);
    j.constraint = std::move(c);
  }
  // Bullet's parameter disables collisions between the linked bodies, hence the negation.
  world.addConstraint(j.constraint.get(), !joint.enableCollision);
}

// Counts ancestors, so a root is 0 and a grandchild 2. rebuild() sorts by this to put parent
// bodies ahead of their children.
int PhysicsWorld::Impl::depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// removeCollider() leaves null entries so that the other slots keep their index. Here the gaps are
// closed in order and the indices renumbered; equal counts mean there are none.
void PhysicsWorld::Impl::closeColliderGaps() {
  if (liveColliders == colliders.size()) return;
  std::erase(colliders, nullptr);
  for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->index = i;
}

// Applies the pending changes in order of dependency: shapes and own objects, then the bodies
// whose compounds use those shapes, then the joints that read body poses. Add, remove and change
// calls only mark things dirty, so many of them can share one rebuild.
void PhysicsWorld::Impl::rebuild() {
  structureDirty = false;
  closeColliderGaps();
  for (auto& up : colliders) {
    ColliderSlot& s = *up;
    Rigidbody* rb = s.collider->attachedRigidbody();
    BodySlot* ownerBody = rb ? rb->slot_ : nullptr;
    const bool trigger = s.collider->isTrigger();
    const bool ownObject = trigger || !ownerBody;
    if (ownerBody == s.body && !s.shapeDirty && trigger == s.trigger &&
        ownObject == static_cast<bool>(s.object))
      continue;
    // When a collider changes hands, both the body it leaves and the one it joins need a new
    // compound.
    if (s.body) s.body->dirty = true;
    if (ownerBody) ownerBody->dirty = true;
    removeOwnObject(s);
    s.body = ownerBody;
    s.trigger = trigger;
    if (s.shapeDirty) buildShape(s);
    if (ownObject) addOwnObject(s);
  }
  bool anyBody = false;
  for (auto& b : bodies) {
    b->depth = depthOf(b->rb->transform());
    if (b->dirty) {
      rebuildBody(*b);
      anyBody = true;
    }
  }
  if (anyBody)
    std::stable_sort(bodies.begin(), bodies.end(),
                     [](const auto& x, const auto& y) { return x->depth < y->depth; });
  for (auto& j : joints) rebuildJoint(*j);
  // Dirty bodies have dropped their old compounds by now, so removed slots and replaced shapes can
  // be freed.
  graveyard.clear();
  oldShapes.clear();
}

// ---- Registration.

void PhysicsWorld::addCollider(Collider& c) {
  if (c.slot_) return;
  auto s = std::make_unique<ColliderSlot>();
  s->collider = &c;
  s->index = impl_->colliders.size();
  c.slot_ = s.get();
  impl_->colliders.push_back(std::move(s));
  ++impl_->liveColliders;
  impl_->structureDirty = true;
}

// Takes the collider out of use at once but leaves its slot alive until the next rebuild.
// endPairsOf() comes last because it runs exit callbacks, which may call back into the world.
void PhysicsWorld::removeCollider(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  Impl& m = *impl_;
  m.removeOwnObject(*s);
  if (s->body) {
    s->body->dirty = true;
    s->body = nullptr;
  }
  if (s->index < m.colliders.size() && m.colliders[s->index].get() == s) {
    // The body's compound may still point at this slot's shape. Moving the slot to the graveyard
    // keeps that shape alive and `s` usable below.
    m.graveyard.push_back(std::move(m.colliders[s->index]));
    --m.liveColliders;
  }
  s->collider = nullptr;
  c.slot_ = nullptr;
  m.structureDirty = true;
  m.endPairsOf(c);
}

void PhysicsWorld::colliderChanged(Collider& c) {
  if (!c.slot_) return;
  c.slot_->shapeDirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::addBody(Rigidbody& b) {
  if (b.slot_) return;
  auto s = std::make_unique<BodySlot>();
  s->rb = &b;
  s->order = impl_->bodyOrder++;
  b.slot_ = s.get();
  impl_->bodies.push_back(std::move(s));
  impl_->structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
  BodySlot* s = b.slot_;
  if (!s) return;
  Impl& m = *impl_;
  m.removeJointsOf(*s);
  // A joint without a constraint can still name this slot, and a later slot could get the same
  // address, so both ends are cleared.
  for (auto& j : m.joints)
    if (j->a == s || j->b == s) {
      j->a = j->b = nullptr;
      j->dirty = true;
    }
  if (s->inWorld) m.world.removeRigidBody(s->body.get());
  for (auto& c : m.colliders)
    if (c && c->body == s) {
      c->body = nullptr;
      // A trigger already has its own object, so rebuild() would skip it if no new body took over,
      // and it would keep the kinematic flag. The dirty shape forces it through.
      c->shapeDirty = true;
    }
  for (auto& c : m.graveyard)
    if (c->body == s) c->body = nullptr;
  b.slot_ = nullptr;
  std::erase_if(m.bodies, [&](const auto& p) { return p.get() == s; });
  m.structureDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
  if (!b.slot_) return;
  b.slot_->dirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::addWheel(WheelCollider& w) {
  // A wheel is listed once however often it is added. Wheels play no part in rebuild(), so
  // structureDirty stays as it is.
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &w) == impl_->wheels.end())
    impl_->wheels.push_back(&w);
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
  std::erase(impl_->wheels, &w);
}

void PhysicsWorld::addJoint(Joint& j) {
  if (j.slot_) return;
  auto s = std::make_unique<JointSlot>();
  s->joint = &j;
  j.slot_ = s.get();
  impl_->joints.push_back(std::move(s));
  impl_->structureDirty = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
  JointSlot* s = j.slot_;
  if (!s) return;
  if (s->constraint) impl_->world.removeConstraint(s->constraint.get());
  j.slot_ = nullptr;
  std::erase_if(impl_->joints, [&](const auto& p) { return p.get() == s; });
}

void PhysicsWorld::jointChanged(Joint& j) {
  if (!j.slot_) return;
  j.slot_->dirty = true;
  impl_->structureDirty = true;
}

// ---- Body state. Each reader makes sure a newly added body is in the simulation first.

namespace {
btRigidBody* ready(PhysicsWorld::Impl& m, const Rigidbody& b) {
  return m.ready(b);
}
// Forces wake a sleeping body but leave an awake one's sleep timer alone, so a body held still
// by steady forces (a parked car on its springs) can still fall asleep.
void wake(btRigidBody& r) {
  if (!r.isActive()) r.activate(true);
}
}  // namespace

// Velocity reads never rebuild: a body not yet in the simulation still has its stored velocity,
// and a scene tearing down many bodies must not rebuild the world once per body.
Vector3 PhysicsWorld::bodyVelocity(const Rigidbody& b) const {
  btRigidBody* r = Impl::built(b);
  return r ? gl(r->getLinearVelocity()) : b.velocity_;
}

void PhysicsWorld::setBodyVelocity(Rigidbody& b, const Vector3& v) {
  if (btRigidBody* r = ready(*impl_, b)) {
    r->setLinearVelocity(bt(v));
    // A zero velocity does not wake a sleeping body; any other value does, and also restarts the
    // sleep timer.
    if (v != Vector3{0}) r->activate(true);
  }
}

Vector3 PhysicsWorld::bodyAngularVelocity(const Rigidbody& b) const {
  btRigidBody* r = Impl::built(b);
  return r ? gl(r->getAngularVelocity()) : b.angularVelocity_;
}

void PhysicsWorld::setBodyAngularVelocity(Rigidbody& b, const Vector3& w) {
  if (btRigidBody* r = ready(*impl_, b)) {
    Vector3 v = w;
    const float maxW = b.maxAngularVelocity();
    // Shortens the vector to the limit and keeps its direction: length 14 with a limit of 7 is
    // scaled by 0.5.
    if (glm::length(v) > maxW) v *= maxW / glm::length(v);
    r->setAngularVelocity(bt(v));
    if (v != Vector3{0}) r->activate(true);
  }
}

Vector3 PhysicsWorld::bodyCenterOfMass(const Rigidbody& b) const {
  return ready(*impl_, b) ? b.slot_->com : Vector3{0};
}

Vector3 PhysicsWorld::bodyWorldCenterOfMass(const Rigidbody& b) const {
  if (btRigidBody* r = ready(*impl_, b)) return gl(r->getCenterOfMassPosition());
  return b.transform().position();
}

Vector3 PhysicsWorld::bodyInertia(const Rigidbody& b) const {
  return ready(*impl_, b) ? b.slot_->inertia : Vector3{1};
}

Quaternion PhysicsWorld::bodyInertiaRotation(const Rigidbody& b) const {
  return ready(*impl_, b) ? b.slot_->frameRot : math::kIdentity;
}

void PhysicsWorld::bodyApplyForce(Rigidbody& b, const Vector3& force, const Vector3* worldPoint) {
  btRigidBody* r = ready(*impl_, b);
  if (!r) return;
  // Bullet wants the arm from the centre of mass, not a world point. A force (0, 10, 0) applied 2
  // units along x from it has arm (2, 0, 0) and adds torque (0, 0, 20).
  if (worldPoint)
    r->applyForce(bt(force), bt(*worldPoint) - r->getCenterOfMassPosition());
  else
    r->applyCentralForce(bt(force));
  wake(*r);
}

void PhysicsWorld::bodyApplyImpulse(Rigidbody& b, const Vector3& impulse,
                                    const Vector3* worldPoint) {
  btRigidBody* r = ready(*impl_, b);
  if (!r) return;
  if (worldPoint)
    r->applyImpulse(bt(impulse), bt(*worldPoint) - r->getCenterOfMassPosition());
  else
    r->applyCentralImpulse(bt(impulse));
  wake(*r);
}

void PhysicsWorld::bodyApplyTorque(Rigidbody& b, const Vector3& torque) {
  if (btRigidBody* r = ready(*impl_, b)) {
    r->applyTorque(bt(torque));
    wake(*r);
  }
}

void PhysicsWorld::bodyApplyTorqueImpulse(Rigidbody& b, const Vector3& impulse) {
  if (btRigidBody* r = ready(*impl_, b)) {
    r->applyTorqueImpulse(bt(impulse));
    wake(*r);
  }
}

Vector3 PhysicsWorld::bodyInertiaTimes(const Rigidbody& b, const Vector3& w) const {
  btRigidBody* r = ready(*impl_, b);
  if (!r) return w;
  // World inertia = R diag(I) R^T, in the body's principal frame.
  const btMatrix3x3& basis = r->getWorldTransform().getBasis();
  const btVector3 local = basis.transpose() * bt(w);
  // The slot's inertia is used because a kinematic body has zero mass properties inside Bullet.
  const Vector3 I = b.slot_->inertia;
  return gl(basis * btVector3(local.x() * I.x, local.y() * I.y, local.z() * I.z));
}

// Records a target and moves nothing itself. A null argument leaves the earlier target for that
// part in place, and a later call replaces it.
void PhysicsWorld::bodyMove(Rigidbody& b, const Vector3* position, const Quaternion* rotation) {
  BodySlot* s = b.slot_;
  if (!s) return;
  if (position) {
    s->hasMovePos = true;
    s->movePos = *position;
  }
  if (rotation) {
    s->hasMoveRot = true;
    s->moveRot = *rotation;
  }
}

// Clearing the velocities keeps the body from resuming its old motion when it wakes. Kinematic
// bodies are skipped, since rebuildBody() turns their deactivation off.
void PhysicsWorld::bodySleep(Rigidbody& b) {
  if (btRigidBody* r = ready(*impl_, b); r && !b.isKinematic()) {
    r->setLinearVelocity(btVector3(0, 0, 0));
    r->setAngularVelocity(btVector3(0, 0, 0));
    r->setActivationState(ISLAND_SLEEPING);
  }
}

void PhysicsWorld::bodyWake(Rigidbody& b) {
  if (btRigidBody* r = ready(*impl_, b)) r->activate(true);
}

bool PhysicsWorld::bodySleeping(const Rigidbody& b) const {
  btRigidBody* r = ready(*impl_, b);
  return r && !b.isKinematic() && !r->isActive();
}

}  // namespace engine
