#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

namespace {

btVector3 bt(const Vector3& v) {
  return btVector3(v.x, v.y, v.z);
}
Vector3 gl(const btVector3& v) {
  return Vector3{v.x(), v.y(), v.z()};
}
btQuaternion bt(const Quaternion& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
Quaternion gl(const btQuaternion& q) {
  return Quaternion{q.w(), q.x(), q.y(), q.z()};
}

// A rigid placement: rotation then translation.
struct Pose {
  Vector3 p{0};
  Quaternion q{1, 0, 0, 0};
  Pose operator*(const Pose& o) const { return Pose{p + q * o.p, glm::normalize(q * o.q)}; }
  Pose inverse() const {
    const Quaternion iq = glm::conjugate(q);
    return Pose{iq * -p, iq};
  }
};
btTransform bt(const Pose& pose) {
  return btTransform(bt(pose.q), bt(pose.p));
}
Pose gl(const btTransform& t) {
  return Pose{gl(t.getOrigin()), gl(t.getRotation())};
}

// Manifold points this close still count as touching: resting contacts hover slightly apart.
constexpr float kTouchDistance = 0.015f;

enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

}  // namespace

namespace detail {

struct BodySlot;

struct ColliderSlot {
  Collider* collider = nullptr;  // null once removed (kept until the next rebuild)
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static and trigger colliders only
  BodySlot* body = nullptr;
  Vector3 offset{0};  // shape centre in the object's unscaled frame
  Vector3 scale{1};
  uint32_t version = UINT32_MAX;
  bool shapeDirty = true;
  bool trigger = false;
  int layer() const { return collider->gameObject().layer(); }
};

struct BodySlot {
  Rigidbody* rb = nullptr;
  uint64_t order = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderSlot*> members;
  Vector3 com{0};                   // in the object's frame
  Quaternion frameRot{1, 0, 0, 0};  // principal axes relative to the object
  Vector3 inertia{1};
  uint32_t version = UINT32_MAX;
  uint32_t generation = 0;
  int depth = 0;
  bool dirty = true;
  bool inWorld = false;
  bool hasMovePos = false, hasMoveRot = false, kinematicMoved = false;
  Vector3 movePos{0};
  Quaternion moveRot{1, 0, 0, 0};
  Vector3 preVel{0}, preAng{0}, preCom{0};

  Pose frameLocal() const { return Pose{com, frameRot}; }
  bool dynamic() const { return !rb->isKinematic(); }
};

struct JointSlot {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodySlot* a = nullptr;
  BodySlot* b = nullptr;
  uint32_t genA = 0, genB = 0;
  bool dirty = true;
};

}  // namespace detail

using detail::BodySlot;
using detail::ColliderSlot;
using detail::JointSlot;

namespace {

struct PairKey {
  uint64_t a, b;
  auto operator<=>(const PairKey&) const = default;
};

struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
  }
};

struct Pair {
  Ref<Collider> a, b;  // a has the lower instance id
  bool trigger = false;
  bool awake = true;
  bool dead = false;                 // ended while callbacks were running
  std::vector<ContactPoint> points;  // normals point from b towards a
  Vector3 impulse{0};                // on a
  Vector3 relativeVelocity{0};       // of b relative to a
};

// ---- Lookups from simulation objects back to our slots.
ColliderSlot* colliderOf(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject ? static_cast<ColliderSlot*>(o->getUserPointer())
                                              : nullptr;
}
BodySlot* bodyOf(const btCollisionObject* o) {
  return o->getUserIndex() == kBodyObject ? static_cast<BodySlot*>(o->getUserPointer()) : nullptr;
}
// The collider behind a contact or hit on `o`; `child` is the compound child for bodies.
ColliderSlot* resolve(const btCollisionObject* o, int child) {
  if (ColliderSlot* c = colliderOf(o)) return c->collider ? c : nullptr;
  BodySlot* b = bodyOf(o);
  if (!b || b->members.empty()) return nullptr;
  ColliderSlot* c = child >= 0 && child < static_cast<int>(b->members.size())
                        ? b->members[static_cast<size_t>(child)]
                        : b->members[0];
  return c && c->collider ? c : nullptr;
}

enum class ContactEvent { Enter, Stay, Exit };

using PairList = std::vector<std::pair<PairKey, Pair>>;

}  // namespace

struct PhysicsWorld::Impl {
  struct Filter : btOverlapFilterCallback {
    Impl* m = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return m->pairWanted(static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  explicit Impl(PhysicsWorld& o) : owner(o) {
    filter.m = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static bounds are refreshed by hand when a static collider moves.
    world.setForceUpdateAllAabbs(false);
    // Push overlapping bodies apart without adding velocity, however shallow the overlap, so
    // a body stopped by a wall does not bounce back off it.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  }
  ~Impl() {
    for (auto& j : joints)
      if (j->constraint) world.removeConstraint(j->constraint.get());
    for (auto& b : bodies)
      if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& c : colliders)
      if (c->object) world.removeCollisionObject(c->object.get());
    for (auto& c : graveyard)
      if (c->object) world.removeCollisionObject(c->object.get());
  }

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  Filter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderSlot>> colliders;  // registration order
  std::vector<std::unique_ptr<BodySlot>> bodies;         // parents before children
  std::vector<std::unique_ptr<JointSlot>> joints;
  std::vector<WheelCollider*> wheels;
  // Removed colliders whose shapes a body may still hold until its next rebuild.
  std::vector<std::unique_ptr<ColliderSlot>> graveyard;
  std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
  PairList pairs;  // touching after the last step, sorted by key
  int delivering = 0;
  uint64_t bodyOrder = 0;
  bool structureDirty = false;
  float dampingStep = 0;

  struct Info {
    BodySlot* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    int layer = 0;
    bool valid = false;
  };
  static Info info(const btCollisionObject* o) {
    Info i;
    if (ColliderSlot* c = colliderOf(o)) {
      if (!c->collider) return i;
      i.body = c->body;
      i.trigger = c->trigger;
      i.layer = c->layer();
      i.valid = true;
    } else if (BodySlot* b = bodyOf(o)) {
      i.body = b;
      i.dynamic = b->dynamic();
      i.layer = b->rb->gameObject().layer();
      i.valid = true;
    }
    return i;
  }

  bool pairWanted(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const Info a = info(o0), b = info(o1);
    if (!a.valid || !b.valid) return false;
    if (!a.body && !b.body) return false;
    if (a.body && a.body == b.body) return false;
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    if ((a.body && !a.body->rb->detectCollisions()) || (b.body && !b.body->rb->detectCollisions()))
      return false;
    return owner.layersCollide(a.layer, b.layer);
  }

  // ---- Shapes.
  static Pose objectPose(const Component& c) {
    return Pose{c.transform().position(), c.transform().rotation()};
  }
  static Pose leafPose(const ColliderSlot& s) {
    return objectPose(*s.collider) * Pose{s.offset, math::kIdentity};
  }

  void buildShape(ColliderSlot& s) {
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
      const float r =
          std::max(cap->radius() * std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]), 1e-4f);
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
        for (const Vector3& v : mesh->vertices) hull->addPoint(bt(v * scale), false);
        hull->recalcLocalAabb();
        s.shape = std::move(hull);
      } else {
        s.mesh = std::make_unique<btTriangleMesh>();
        const auto& v = mesh->vertices;
        const auto& t = mesh->triangles;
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

  void removeOwnObject(ColliderSlot& s) {
    if (!s.object) return;
    world.removeCollisionObject(s.object.get());
    s.object.reset();
  }

  void addOwnObject(ColliderSlot& s) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    o->setWorldTransform(bt(leafPose(s)));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) {
      flags =
          btCollisionObject::CF_NO_CONTACT_RESPONSE |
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
  void applyDamping(BodySlot& b, float h) {
    if (h <= 0 || !b.body) return;
    // The engine's drag scales velocity by 1 / (1 + drag h) per step; Bullet scales it by
    // (1 - d)^h, so pick d to match.
    auto match = [h](float drag) {
      const float d = 1.0f - std::pow(1.0f / (1.0f + drag * h), 1.0f / h);
      return math::clamp(d, 0.0f, 1.0f);
    };
    b.body->setDamping(match(b.rb->drag()), match(b.rb->angularDrag()));
  }

  void removeJointsOf(BodySlot& b) {
    for (auto& j : joints)
      if (j->constraint && (j->a == &b || j->b == &b)) {
        world.removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->dirty = true;
      }
  }

  void rebuildBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    removeJointsOf(b);
    if (b.inWorld) {
      world.removeRigidBody(b.body.get());
      b.inWorld = false;
    }
    b.members.clear();
    for (auto& c : colliders)
      if (c->body == &b && !c->trigger) b.members.push_back(c.get());

    const Pose tf = objectPose(rb);
    const Pose itf = tf.inverse();
    std::vector<Pose> childInObject;
    std::vector<btScalar> masses;
    float totalVolume = 0;
    for (ColliderSlot* c : b.members) {
      childInObject.push_back(itf * leafPose(*c));
      const float v = std::max(c->collider->volume(), 1e-6f);
      masses.push_back(v);
      totalVolume += v;
    }
    for (auto& m : masses) m = rb.mass() * m / totalVolume;

    Vector3 com{0}, inertia{rb.mass() / 6.0f};
    Quaternion rot = math::kIdentity;
    if (!b.members.empty()) {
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

    const Pose frame = b.frameLocal();
    const Pose iframe = frame.inverse();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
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
    b.compound = std::move(compound);
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb.isKinematic()) {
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
    if (fresh) {
      body.setLinearVelocity(bt(rb.velocity_));
      body.setAngularVelocity(bt(rb.angularVelocity_));
    }
    world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    body.setGravity(rb.useGravity() ? bt(owner.gravity_) : btVector3(0, 0, 0));
    b.inWorld = true;
    b.version = rb.transform().version();
    b.dirty = false;
    ++b.generation;
  }

  void rebuildJoint(JointSlot& j) {
    Joint& joint = *j.joint;
    Rigidbody* ra = joint.body();
    Rigidbody* rbB = joint.connectedBody.get();
    if (rbB) joint.hadConnected_ = true;
    if (joint.hadConnected_ && joint.connectedBody.destroyed()) joint.broken_ = true;
    BodySlot* a = ra ? ra->slot_ : nullptr;
    BodySlot* b = rbB ? rbB->slot_ : nullptr;
    const bool wantB = joint.hadConnected_;
    const bool possible = !joint.broken_ && a && a->inWorld && (!wantB || (b && b->inWorld));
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
    const Pose poseA = gl(a->body->getWorldTransform());
    if (auto* cj = dynamic_cast<CharacterJoint*>(&joint)) {
      // Cone-twist frames twist about X: X along the axis, Y along the swing axis.
      Vector3 swing =
          math::normalized(math::projectOnPlane(t.transformDirection(cj->swingAxis), axisW));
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
    world.addConstraint(j.constraint.get(), !joint.enableCollision);
  }

  static int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
  }

  void rebuild() {
    structureDirty = false;
    for (auto& up : colliders) {
      ColliderSlot& s = *up;
      Rigidbody* rb = s.collider->attachedRigidbody();
      BodySlot* ownerBody = rb ? rb->slot_ : nullptr;
      const bool trigger = s.collider->isTrigger();
      const bool ownObject = trigger || !ownerBody;
      if (ownerBody == s.body && !s.shapeDirty && trigger == s.trigger &&
          ownObject == static_cast<bool>(s.object))
        continue;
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
    graveyard.clear();
    oldShapes.clear();
  }

  // Picks up what game code moved since the last step: static and trigger colliders follow their
  // Transforms, bodies whose Transform changed are teleported.
  void followTransforms() {
    for (auto& up : colliders) {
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

  void applyMoves(float h) {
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

  void writeBack() {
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

  // ---- Contacts.
  static Vector3 pointVelocity(const BodySlot* b, const Vector3& p) {
    if (!b) return Vector3{0};
    return b->preVel + glm::cross(b->preAng, p - b->preCom);
  }

  static bool isAwake(const ColliderSlot* c) {
    if (c->object) return c->trigger;
    return c->body && c->body->body->isActive();
  }

  PairList gatherPairs() {
    PairList now;
    std::unordered_map<PairKey, size_t, PairKeyHash> index;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      // Pairs with nothing awake keep their old state (see contacts()); skipping them here
      // keeps a settled city cheap.
      if (!o0->isActive() && !o1->isActive()) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > kTouchDistance) continue;
        ColliderSlot* c0 = resolve(o0, pt.m_index0);
        ColliderSlot* c1 = resolve(o1, pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        if (!owner.layersCollide(c0->layer(), c1->layer())) continue;
        Vector3 normal = gl(pt.m_normalWorldOnB);  // from 1 towards 0
        if (c0->collider->instanceId() > c1->collider->instanceId()) {
          std::swap(c0, c1);
          normal = -normal;
        }
        const PairKey key{c0->collider->instanceId(), c1->collider->instanceId()};
        auto [it, added] = index.try_emplace(key, now.size());
        if (added) {
          Pair fresh;
          fresh.a.reset(c0->collider);
          fresh.b.reset(c1->collider);
          fresh.trigger = c0->trigger || c1->trigger;
          fresh.awake = isAwake(c0) || isAwake(c1);
          now.emplace_back(key, std::move(fresh));
        }
        Pair& p = now[it->second].second;
        if (p.trigger) continue;
        const Vector3 point = (gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f;
        if (p.points.empty())
          p.relativeVelocity = pointVelocity(c1->body, point) - pointVelocity(c0->body, point);
        p.points.push_back(ContactPoint{point, normal, pt.getDistance()});
        p.impulse += normal * pt.getAppliedImpulse();
      }
    }
    std::sort(now.begin(), now.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    return now;
  }

  static Rigidbody* bodyOfCollider(Collider& c) {
    if (c.slot_) return c.slot_->body ? c.slot_->body->rb : nullptr;
    return c.attachedRigidbody();
  }

  static void collectTargets(Collider& c, std::vector<Ref<Component>>& out) {
    out.clear();
    auto add = [&](const GameObject& g) {
      for (const auto& comp : g.components()) out.emplace_back(comp.get());
    };
    add(c.gameObject());
    if (Rigidbody* rb = bodyOfCollider(c); rb && &rb->gameObject() != &c.gameObject())
      add(rb->gameObject());
  }

  static void fillCollision(Collision& col, Collider& other) {
    col.collider = &other;
    col.gameObject = &other.gameObject();
    col.rigidbody = bodyOfCollider(other);
    col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
  }

  // Tells `self`'s side about `other`. `flip` turns the pair's data round for side b.
  static void deliver(ContactEvent e, Collider& self, Collider& other, const Pair& pair,
                      bool flip) {
    std::vector<Ref<Component>> targets;
    collectTargets(self, targets);
    Collision col;
    if (!pair.trigger) {
      fillCollision(col, other);
      const float s = flip ? -1.0f : 1.0f;
      col.relativeVelocity = pair.relativeVelocity * s;
      col.impulse = pair.impulse * s;
      col.contacts = pair.points;
      if (flip)
        for (auto& c : col.contacts) c.normal = -c.normal;
    }
    for (const Ref<Component>& r : targets) {
      Component* c = r.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      if (!other.liveness()->object) return;
      if (pair.trigger) {
        if (e == ContactEvent::Enter)
          c->onTriggerEnter(other);
        else if (e == ContactEvent::Stay)
          c->onTriggerStay(other);
        else
          c->onTriggerExit(other);
      } else {
        if (e == ContactEvent::Enter)
          c->onCollisionEnter(col);
        else if (e == ContactEvent::Stay)
          c->onCollisionStay(col);
        else
          c->onCollisionExit(col);
      }
    }
  }

  // Copies the pair's colliders first: a callback on side a may end the pair.
  static void deliverBoth(ContactEvent e, const Pair& p) {
    const Ref<Collider> a = p.a, b = p.b;
    if (a && b) deliver(e, *a, *b, p, false);
    if (a && b && !p.dead) deliver(e, *b, *a, p, true);
  }

  Pair* findPair(const PairKey& key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const auto& x, const PairKey& k) { return x.first < k; });
    return it != pairs.end() && it->first == key && !it->second.dead ? &it->second : nullptr;
  }

  void contacts() {
    PairList now = gatherPairs();
    std::vector<std::pair<ContactEvent, PairKey>> events;
    PairList carried;
    std::vector<Pair> exits;
    auto ended = [&](const Pair& p) {
      // Sleeping pairs are not re-tested; they still touch.
      const bool alive = p.a && p.b && p.a->slot_ && p.b->slot_;
      if (alive && !p.trigger && !isAwake(p.a->slot_) && !isAwake(p.b->slot_)) return false;
      exits.push_back(p);
      return true;
    };
    size_t i = 0, j = 0;
    while (i < now.size() || j < pairs.size()) {
      if (j == pairs.size() || (i < now.size() && now[i].first < pairs[j].first)) {
        events.emplace_back(ContactEvent::Enter, now[i].first);
        ++i;
      } else if (i == now.size() || pairs[j].first < now[i].first) {
        if (!pairs[j].second.dead && !ended(pairs[j].second)) carried.push_back(pairs[j]);
        ++j;
      } else {
        if (now[i].second.awake) events.emplace_back(ContactEvent::Stay, now[i].first);
        ++i;
        ++j;
      }
    }
    pairs.clear();
    pairs.reserve(now.size() + carried.size());
    std::merge(std::make_move_iterator(now.begin()), std::make_move_iterator(now.end()),
               std::make_move_iterator(carried.begin()), std::make_move_iterator(carried.end()),
               std::back_inserter(pairs),
               [](const auto& x, const auto& y) { return x.first < y.first; });
    // While callbacks run, ended pairs are only marked, so the list stays put under them.
    ++delivering;
    for (const auto& [kind, key] : events)
      if (Pair* p = findPair(key)) deliverBoth(kind, *p);
    for (const Pair& p : exits) deliverBoth(ContactEvent::Exit, p);
    if (--delivering == 0) std::erase_if(pairs, [](const auto& x) { return x.second.dead; });
  }

  static btRigidBody* built(const Rigidbody& b) {
    return b.slot_ && b.slot_->inWorld ? b.slot_->body.get() : nullptr;
  }

  btRigidBody* ready(const Rigidbody& b) {
    if (structureDirty) rebuild();
    return b.slot_ && b.slot_->inWorld ? b.slot_->body.get() : nullptr;
  }

  // Sends exits for every pair `c` is in, now, because it is leaving the world.
  void endPairsOf(Collider& c) {
    std::vector<Pair> ending;
    for (auto& [key, p] : pairs)
      if (!p.dead && (p.a == &c || p.b == &c)) {
        ending.push_back(p);
        p.dead = true;
      }
    if (!delivering) std::erase_if(pairs, [](const auto& x) { return x.second.dead; });
    for (const Pair& p : ending) deliverBoth(ContactEvent::Exit, p);
  }
};

// ---- Queries' callbacks.
namespace {

bool hitsTriggers(const PhysicsWorld& w, QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers());
}

struct QueryFilter {
  uint32_t mask = Physics::kAllLayers;
  bool triggers = true;
  const BodySlot* ignore = nullptr;

  bool objectPasses(const btCollisionObject* o) const {
    if (const ColliderSlot* c = colliderOf(o)) {
      if (!c->collider) return false;
      if (c->trigger && !triggers) return false;
      if (ignore && c->body == ignore) return false;
      return (mask >> c->layer()) & 1u;
    }
    const BodySlot* b = bodyOf(o);
    return b && b != ignore;
  }
  bool colliderPasses(const ColliderSlot* c) const {
    if (!c || !c->collider) return false;
    if (c->trigger && !triggers) return false;
    if (ignore && c->body == ignore) return false;
    return (mask >> c->layer()) & 1u;
  }
};

void fillHit(RaycastHit& hit, ColliderSlot* c, const Vector3& point, const Vector3& normal,
             float distance) {
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = c->collider;
  hit.rigidbody = c->body ? c->body->rb : nullptr;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->collider->transform();
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  bool all = false;
  struct Found {
    ColliderSlot* collider;
    float fraction;
    Vector3 normal;
  };
  std::vector<Found> found;

  // The default ray test against convex shapes loses precision on large boxes (a ground slab
  // reports hits centimetres off); the GJK cast stays exact.
  RayCallback() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* c = resolve(r.m_collisionObject, child);
    if (!filter.colliderPasses(c)) return m_closestHitFraction;
    btVector3 n = r.m_hitNormalLocal;
    if (!normalInWorld) n = r.m_collisionObject->getWorldTransform().getBasis() * n;
    m_collisionObject = r.m_collisionObject;
    if (all) {
      found.push_back({c, r.m_hitFraction, gl(n.normalized())});
      return m_closestHitFraction;
    }
    found.assign(1, {c, r.m_hitFraction, gl(n.normalized())});
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// Walks the broadphase along a ray. Static and trigger boxes (the city's buildings, the ground)
// are tested exactly with slabs, which is both faster than the generic convex cast and free of
// its error on large boxes; everything else goes through Bullet's per-shape ray test.
struct RayWalker : btBroadphaseRayCallback {
  RayWalker(const btVector3& from, const btVector3& to, RayCallback& cb)
      : from(from),
        to(to),
        fromT(btQuaternion::getIdentity(), from),
        toT(btQuaternion::getIdentity(), to),
        cb(cb) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (colliderOf(o) && shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
      slab(o, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
    else
      btCollisionWorld::rayTestSingle(fromT, toT, o, shape, o->getWorldTransform(), cb);
    return true;
  }

  void slab(btCollisionObject* o, const btVector3& half) {
    const btTransform inv = o->getWorldTransform().inverse();
    const btVector3 a = inv * from;
    const btVector3 d = inv.getBasis() * (to - from);
    btScalar enter = 0, exit = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(d[i]) < 1e-12f) {
        if (std::fabs(a[i]) > half[i]) return;
        continue;
      }
      btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > enter) {
        enter = t1;
        axis = i;
      }
      exit = std::min(exit, t2);
      if (enter > exit) return;
    }
    // Rays starting inside a box do not hit it, as with every other convex shape.
    if (axis < 0 || enter >= cb.m_closestHitFraction) return;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    btCollisionWorld::LocalRayResult r(o, nullptr, o->getWorldTransform().getBasis() * n, enter);
    cb.addSingleResult(r, true);
  }

  btVector3 from, to;
  btTransform fromT, toT;
  RayCallback& cb;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  ColliderSlot* collider = nullptr;
  Vector3 point{0}, normal{0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // Shapes the sphere starts inside are not hits.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* c = resolve(r.m_hitCollisionObject, child);
    if (!filter.colliderPasses(c)) return m_closestHitFraction;
    btVector3 n = r.m_hitNormalLocal;
    if (!normalInWorld) n = r.m_hitCollisionObject->getWorldTransform().getBasis() * n;
    collider = c;
    point = gl(r.m_hitPointLocal);
    normal = gl(n.normalized());
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* self = nullptr;
  std::unordered_set<ColliderSlot*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && filter.objectPasses(o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0) return 0;
    const bool first = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* other = first ? w1 : w0;
    ColliderSlot* c = static_cast<ColliderSlot*>(other->getCollisionShape()->getUserPointer());
    if (!c) c = resolve(other->getCollisionObject(), first ? i1 : i0);
    if (filter.colliderPasses(c)) found.insert(c);
    return 0;
  }
};

}  // namespace

// ---- PhysicsWorld.

PhysicsWorld::PhysicsWorld(Engine& engine) : Service(engine) {
  runIn(FramePhase::Physics, 0, "PhysicsWorld",
        [this] { fixedStep(this->engine().clock().fixedDeltaTime); });
  runIn(FramePhase::Contacts, 0, "PhysicsWorld contacts", [this] { deliverContacts(); });
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xFFFFFFFFu);
  impl_ = std::make_unique<Impl>(*this);
  impl_->world.setGravity(bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& c : impl_->colliders) c->collider->slot_ = nullptr;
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
  for (auto& b : impl_->bodies)
    if (b->inWorld && b->rb->useGravity()) {
      b->body->setGravity(bt(g));
      b->body->activate(true);
    }
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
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
    if (c->object)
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
  if (impl_->structureDirty) impl_->rebuild();
  impl_->followTransforms();
}

void PhysicsWorld::fixedStep(float h) {
  Impl& m = *impl_;
  if (h != m.dampingStep) {
    m.dampingStep = h;
    for (auto& b : m.bodies) m.applyDamping(*b, h);
  }
  sync();
  m.applyMoves(h);

  std::map<BodySlot*, int> wheelsPerBody;
  for (WheelCollider* w : m.wheels)
    if (Rigidbody* rb = w->attachedRigidbody(); rb && rb->slot_) ++wheelsPerBody[rb->slot_];
  for (WheelCollider* w : std::vector<WheelCollider*>(m.wheels)) {
    Rigidbody* rb = w->attachedRigidbody();
    w->simulate(h, rb && rb->slot_ ? wheelsPerBody[rb->slot_] : 1);
  }
  if (m.structureDirty) m.rebuild();

  for (auto& b : m.bodies) {
    if (!b->inWorld) continue;
    // Spin is capped before the solver runs, so joints see the same velocities they solve.
    const btVector3 w = b->body->getAngularVelocity();
    const float maxW = b->rb->maxAngularVelocity();
    if (w.length2() > maxW * maxW) b->body->setAngularVelocity(w * (maxW / w.length()));
    b->preVel = gl(b->body->getLinearVelocity());
    b->preAng = gl(b->body->getAngularVelocity());
    b->preCom = gl(b->body->getCenterOfMassPosition());
  }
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
  for (auto& b : impl_->bodies)
    if (b->inWorld && b->dynamic() && b->body->isActive()) ++n;
  return n;
}
size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}

// ---- Registration.

void PhysicsWorld::addCollider(Collider& c) {
  if (c.slot_) return;
  auto s = std::make_unique<ColliderSlot>();
  s->collider = &c;
  c.slot_ = s.get();
  impl_->colliders.push_back(std::move(s));
  impl_->structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  Impl& m = *impl_;
  m.removeOwnObject(*s);
  if (s->body) {
    s->body->dirty = true;
    s->body = nullptr;
  }
  auto it = std::find_if(m.colliders.begin(), m.colliders.end(),
                         [&](const auto& p) { return p.get() == s; });
  if (it != m.colliders.end()) {
    m.graveyard.push_back(std::move(*it));
    m.colliders.erase(it);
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
  for (auto& j : m.joints)
    if (j->a == s || j->b == s) {
      j->a = j->b = nullptr;
      j->dirty = true;
    }
  if (s->inWorld) m.world.removeRigidBody(s->body.get());
  for (auto& c : m.colliders)
    if (c->body == s) {
      c->body = nullptr;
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
  const Vector3 I = b.slot_->inertia;
  return gl(basis * btVector3(local.x() * I.x, local.y() * I.y, local.z() * I.z));
}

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

// ---- Queries.

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit,
                           const Rigidbody* ignoreBody) {
  Impl& m = *impl_;
  if (m.structureDirty) m.rebuild();
  const Vector3 dir = math::normalized(direction);
  if (math::sqrMagnitude(dir) == 0 || maxDistance <= 0) return false;
  const Vector3 to = origin + dir * maxDistance;
  RayCallback cb;
  cb.filter = QueryFilter{layerMask, hitsTriggers(*this, triggers),
                          ignoreBody ? ignoreBody->slot_ : nullptr};
  RayWalker walk(bt(origin), bt(to), cb);
  m.broadphase.rayTest(bt(origin), bt(to), walk);
  if (cb.found.empty()) return false;
  if (hit) {
    const auto& f = cb.found[0];
    fillHit(*hit, f.collider, origin + dir * (maxDistance * f.fraction), f.normal,
            maxDistance * f.fraction);
  }
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  if (m.structureDirty) m.rebuild();
  std::vector<RaycastHit> out;
  const Vector3 dir = math::normalized(direction);
  if (math::sqrMagnitude(dir) == 0 || maxDistance <= 0) return out;
  RayCallback cb;
  cb.all = true;
  cb.filter = QueryFilter{layerMask, hitsTriggers(*this, triggers), nullptr};
  RayWalker walk(bt(origin), bt(origin + dir * maxDistance), cb);
  m.broadphase.rayTest(bt(origin), bt(origin + dir * maxDistance), walk);
  // One hit per collider: its nearest.
  std::map<uint64_t, RayCallback::Found> nearest;
  for (const auto& f : cb.found) {
    auto [it, added] = nearest.emplace(f.collider->collider->instanceId(), f);
    if (!added && f.fraction < it->second.fraction) it->second = f;
  }
  for (const auto& [id, f] : nearest) {
    RaycastHit h;
    fillHit(h, f.collider, origin + dir * (maxDistance * f.fraction), f.normal,
            maxDistance * f.fraction);
    out.push_back(h);
  }
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return out;
}

bool PhysicsWorld::sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, uint32_t layerMask,
                              QueryTriggerInteraction triggers, RaycastHit* hit,
                              const Rigidbody* ignoreBody) {
  Impl& m = *impl_;
  if (m.structureDirty) m.rebuild();
  const Vector3 dir = math::normalized(direction);
  if (math::sqrMagnitude(dir) == 0 || maxDistance <= 0 || radius <= 0) return false;
  btSphereShape sphere(radius);
  SweepCallback cb;
  cb.filter = QueryFilter{layerMask, hitsTriggers(*this, triggers),
                          ignoreBody ? ignoreBody->slot_ : nullptr};
  const btTransform from(btQuaternion::getIdentity(), bt(origin));
  const btTransform to(btQuaternion::getIdentity(), bt(origin + dir * maxDistance));
  m.world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.collider) return false;
  if (hit) fillHit(*hit, cb.collider, cb.point, cb.normal, maxDistance * cb.m_closestHitFraction);
  return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vector3& centre, float radius,
                                                   uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  if (m.structureDirty) m.rebuild();
  std::vector<Collider*> out;
  if (radius <= 0) return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(centre)));
  OverlapCallback cb;
  cb.self = &probe;
  cb.filter = QueryFilter{layerMask, hitsTriggers(*this, triggers), nullptr};
  m.world.contactTest(&probe, cb);
  for (ColliderSlot* c : cb.found) out.push_back(c->collider);
  std::sort(out.begin(), out.end(),
            [](const Collider* a, const Collider* b) { return a->instanceId() < b->instanceId(); });
  return out;
}

}  // namespace engine
