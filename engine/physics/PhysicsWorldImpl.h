#pragma once
// The simulation behind PhysicsWorld, shared by its source files only: the slots that tie our
// colliders, bodies and joints to Bullet's objects, the touching pairs, and the Impl with its
// shapes and bodies, transform sync and contacts parts. Nothing outside engine/physics includes
// this header.

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Component;
class Joint;
class Transform;
class WheelCollider;

namespace detail {

inline btVector3 bt(const Vector3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vector3 gl(const btVector3& v) {
  return Vector3{v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quaternion& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion gl(const btQuaternion& q) {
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
inline btTransform bt(const Pose& pose) {
  return btTransform(bt(pose.q), bt(pose.p));
}
inline Pose gl(const btTransform& t) {
  return Pose{gl(t.getOrigin()), gl(t.getRotation())};
}

// Manifold points this close still count as touching: resting contacts hover slightly apart.
constexpr float kTouchDistance = 0.015f;

enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

struct BodySlot;

struct ColliderSlot {
  Collider* collider = nullptr;  // null once removed (kept until the next rebuild)
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static and trigger colliders only
  BodySlot* body = nullptr;
  Vector3 offset{0};  // shape centre in the object's unscaled frame
  Vector3 scale{1};
  size_t index = 0;  // place in Impl::colliders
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

using PairList = std::vector<std::pair<PairKey, Pair>>;

enum class ContactEvent { Enter, Stay, Exit };

// ---- Lookups from simulation objects back to our slots.
inline ColliderSlot* colliderOf(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject ? static_cast<ColliderSlot*>(o->getUserPointer())
                                              : nullptr;
}
inline BodySlot* bodyOf(const btCollisionObject* o) {
  return o->getUserIndex() == kBodyObject ? static_cast<BodySlot*>(o->getUserPointer()) : nullptr;
}
// The collider behind a contact or hit on `o`; `child` is the compound child for bodies.
inline ColliderSlot* resolve(const btCollisionObject* o, int child) {
  if (ColliderSlot* c = colliderOf(o)) return c->collider ? c : nullptr;
  BodySlot* b = bodyOf(o);
  if (!b || b->members.empty()) return nullptr;
  ColliderSlot* c = child >= 0 && child < static_cast<int>(b->members.size())
                        ? b->members[static_cast<size_t>(child)]
                        : b->members[0];
  return c && c->collider ? c : nullptr;
}

}  // namespace detail

using detail::bodyOf;
using detail::BodySlot;
using detail::bt;
using detail::colliderOf;
using detail::ColliderSlot;
using detail::ContactEvent;
using detail::gl;
using detail::JointSlot;
using detail::kBodyObject;
using detail::kColliderObject;
using detail::kTouchDistance;
using detail::Pair;
using detail::PairKey;
using detail::PairKeyHash;
using detail::PairList;
using detail::Pose;
using detail::resolve;

struct PhysicsWorld::Impl {
  struct Filter : btOverlapFilterCallback {
    Impl* m = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return m->pairWanted(static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  // Carries the way back to the Impl into the near-phase callback.
  struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    Impl* m = nullptr;
  };

  explicit Impl(PhysicsWorld& o) : owner(o) {
    filter.m = this;
    dispatcher.m = this;
    dispatcher.setNearCallback(&Impl::nearCallback);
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
      if (c && c->object) world.removeCollisionObject(c->object.get());
    for (auto& c : graveyard)
      if (c->object) world.removeCollisionObject(c->object.get());
  }

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  Filter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Registration order; a removed collider leaves a null until the next rebuild closes the
  // gaps, so removing one costs the same in a city of thousands as in an empty world.
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  size_t liveColliders = 0;
  std::vector<std::unique_ptr<BodySlot>> bodies;         // parents before children
  std::vector<std::unique_ptr<JointSlot>> joints;
  std::vector<WheelCollider*> wheels;
  // Removed colliders whose shapes a body may still hold until its next rebuild.
  std::vector<std::unique_ptr<ColliderSlot>> graveyard;
  std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
  PairList pairs;  // touching after the last step, sorted by key
  // Colliders found wholly inside a box trigger during the last step's near phase; those pairs
  // skip contact generation, so they have no manifold points to read.
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enclosed;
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

  // ---- Shapes and bodies (PhysicsWorldBodies.cpp).
  void buildShape(ColliderSlot& s);
  void removeOwnObject(ColliderSlot& s);
  void addOwnObject(ColliderSlot& s);
  void applyDamping(BodySlot& b, float h);
  void removeJointsOf(BodySlot& b);
  void rebuildBody(BodySlot& b);
  void rebuildJoint(JointSlot& j);
  static int depthOf(const Transform& t);
  void rebuild();
  void closeColliderGaps();

  static btRigidBody* built(const Rigidbody& b) {
    return b.slot_ && b.slot_->inWorld ? b.slot_->body.get() : nullptr;
  }
  // The body in the simulation, after bringing the structure up to date.
  btRigidBody* ready(const Rigidbody& b) {
    if (structureDirty) rebuild();
    return b.slot_ && b.slot_->inWorld ? b.slot_->body.get() : nullptr;
  }

  // ---- Near phase (PhysicsWorldContacts.cpp).
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                           const btDispatcherInfo& info);
  bool enclosedInTrigger(const btCollisionObject* o0, const btCollisionObject* o1);

  // ---- Transform sync (PhysicsWorldSync.cpp).
  void followTransforms();
  void applyMoves(float h);
  void writeBack();

  // ---- Contacts (PhysicsWorldContacts.cpp).
  static Vector3 pointVelocity(const BodySlot* b, const Vector3& p);
  static bool isAwake(const ColliderSlot* c);
  PairList gatherPairs();
  static Rigidbody* bodyOfCollider(Collider& c);
  static void collectTargets(Collider& c, std::vector<Ref<Component>>& out);
  static void fillCollision(Collision& col, Collider& other);
  static void deliver(ContactEvent e, Collider& self, Collider& other, const Pair& pair, bool flip);
  static void deliverBoth(ContactEvent e, const Pair& p);
  Pair* findPair(const PairKey& key);
  void contacts();
  // Sends exits for every pair `c` is in, now, because it is leaving the world.
  void endPairsOf(Collider& c);
};

}  // namespace engine
