// Queries: ray, sphere and overlap tests with our layer masks and trigger rules.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// ---- Queries' callbacks.
namespace {

bool hitsTriggers(const PhysicsWorld& w, QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers());
}

// Works in two stages: objectPasses drops whole simulation objects before their shapes are tested,
// and colliderPasses judges the collider a reported hit resolves to. Both are needed because one
// body object can stand for several member colliders.
struct QueryFilter {
  uint32_t mask = Physics::kAllLayers;
  bool triggers = true;
  // Colliders tied to this body are left out, its triggers included; null ignores nothing.
  const BodySlot* ignore = nullptr;

  bool objectPasses(const btCollisionObject* o) const {
    if (const ColliderSlot* c = colliderOf(o)) {
      if (!c->collider) return false;
      if (c->trigger && !triggers) return false;
      if (ignore && c->body == ignore) return false;
      // One mask bit per layer: mask 0b1000 shifted by layer 3 ends in 1 and passes, by layer 2 it
      // ends in 0 and fails. Layers must stay within 0 to 31 for the shift to be defined.
      return (mask >> c->layer()) & 1u;
    }
    const BodySlot* b = bodyOf(o);
    // Members of a body may sit on different layers, so the mask waits for colliderPasses, once
    // the member that was hit is known.
    return b && b != ignore;
  }
  bool colliderPasses(const ColliderSlot* c) const {
    if (!c || !c->collider) return false;
    if (c->trigger && !triggers) return false;
    if (ignore && c->body == ignore) return false;
    return (mask >> c->layer()) & 1u;
  }
};

// A collider with a body reports the body's Transform, not its own. Both c and c->collider must be
// non-null, which colliderPasses has checked before a hit is stored.
void fillHit(RaycastHit& hit, ColliderSlot* c, const Vector3& point, const Vector3& normal,
             float distance) {
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = c->collider;
  hit.rigidbody = c->body ? c->body->rb : nullptr;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->collider->transform();
}

// Runs in two modes. Normally found holds at most one entry and each accepted hit shortens the
// ray, so later ones must be nearer. With `all` set the ray keeps its full length, and found may
// list one collider several times, such as for two triangles of a mesh.
struct RayCallback : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  bool all = false;
  struct Found {
    ColliderSlot* collider;
    // Share of the way from the ray's start to its end, not a distance; callers multiply it by
    // maxDistance.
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
    // For a convex child of a compound, Bullet passes the child index in m_triangleIndex. resolve
    // uses it to pick the body's member and ignores it for an object that belongs to a single
    // collider.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* c = resolve(r.m_collisionObject, child);
    // Returning the current limit instead of this hit's fraction keeps the ray as long as it was,
    // so a filtered-out collider does not hide one behind it.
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
  // The two points must differ, or there is no direction to normalize; both raycasts return early
  // on a zero direction or a distance of zero or less.
  RayWalker(const btVector3& from, const btVector3& to, RayCallback& cb)
      : from(from),
        to(to),
        fromT(btQuaternion::getIdentity(), from),
        toT(btQuaternion::getIdentity(), to),
        cb(cb) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // An axis the ray does not move along gets a huge finite inverse instead of a division by
      // zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // Since dir has unit length this is the ray's length, the limit for the broadphase's bounds
    // test.
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    // Bodies carry a compound or empty shape, so only objects owned by one collider take the
    // shortcut. Both routes end in cb.addSingleResult and follow the same hit rules.
    if (colliderOf(o) && shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
      slab(o, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
    else
      btCollisionWorld::rayTestSingle(fromT, toT, o, shape, o->getWorldTransform(), cb);
    return true;
  }

  // Clips the segment against the box's three pairs of faces in the box's own frame. For half
  // extent 1 and a ray from x = -5 to x = 5, d is 10, so it enters at (-1 + 5) / 10 = 0.4 and
  // leaves at 0.6. As d spans the whole segment, these are already hit fractions.
  void slab(btCollisionObject* o, const btVector3& half) {
    const btTransform inv = o->getWorldTransform().inverse();
    const btVector3 a = inv * from;
    const btVector3 d = inv.getBasis() * (to - from);
    // Starting from 0 and 1 limits the overlap to the segment: a box behind the start pulls exit
    // below 0, and one past the end pushes enter above 1.
    btScalar enter = 0, exit = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      // Parallel to this pair of faces: the ray either misses the box outright or the axis sets no
      // limit, and dividing would blow up.
      if (std::fabs(d[i]) < 1e-12f) {
        if (std::fabs(a[i]) > half[i]) return;
        continue;
      }
      btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > enter) {
        enter = t1;
        // The last axis to raise enter is the face the ray comes in through, which gives the
        // normal.
        axis = i;
      }
      exit = std::min(exit, t2);
      if (enter > exit) return;
    }
    // Rays starting inside a box do not hit it, as with every other convex shape.
    if (axis < 0 || enter >= cb.m_closestHitFraction) return;
    btVector3 n(0, 0, 0);
    // The normal faces against the ray: moving towards +x, it enters through the -x face.
    n[axis] = d[axis] > 0 ? -1 : 1;
    btCollisionWorld::LocalRayResult r(o, nullptr, o->getWorldTransform().getBasis() * n, enter);
    cb.addSingleResult(r, true);
  }

  btVector3 from, to;
  btTransform fromT, toT;
  RayCallback& cb;
};

// Keeps only the nearest accepted hit, for both sphere and capsule sweeps; collider stays null
// when nothing was hit.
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
    // Despite its name, Bullet gives this point in world space for a convex sweep, so it needs no
    // transform.
    point = gl(r.m_hitPointLocal);
    normal = gl(n.normalized());
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* self = nullptr;
  // A set, because one collider can report several contact points.
  std::unordered_set<ColliderSlot*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && filter.objectPasses(o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0) return 0;
    // The probe may come as either of the two objects, so the other side and its child index are
    // chosen together.
    const bool first = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* other = first ? w1 : w0;
    // A slot stored on the shape itself names the collider directly; the child index is the
    // fallback.
    ColliderSlot* c = static_cast<ColliderSlot*>(other->getCollisionShape()->getUserPointer());
    if (!c) c = resolve(other->getCollisionObject(), first ? i1 : i0);
    if (filter.colliderPasses(c)) found.insert(c);
    return 0;
  }
};

}  // namespace

// ---- Queries.

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit,
                           const Rigidbody* ignoreBody) {
  Impl& m = *impl_;
  // A pending rebuild has to run first, so that the slots and the simulation's objects agree
  // before the ray is cast.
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
    // In nearest mode each closer hit replaced the last, so the single entry is the answer.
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
    // A collider hit at 0.2 and 0.7 keeps 0.2, whichever was reported first.
    if (!added && f.fraction < it->second.fraction) it->second = f;
  }
  for (const auto& [id, f] : nearest) {
    RaycastHit h;
    fillHit(h, f.collider, origin + dir * (maxDistance * f.fraction), f.normal,
            maxDistance * f.fraction);
    out.push_back(h);
  }
  // The map yields hits in instance id order and the sort is stable, so equal distances come out
  // in that order.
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
  // The distance is how far the sphere's centre travelled, not how far away the point is: with
  // radius 1 and a wall 5 ahead, it is about 4.
  if (hit) fillHit(*hit, cb.collider, cb.point, cb.normal, maxDistance * cb.m_closestHitFraction);
  return true;
}

bool PhysicsWorld::capsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                               const Vector3& direction, float maxDistance, uint32_t layerMask,
                               QueryTriggerInteraction triggers, RaycastHit* hit,
                               const Rigidbody* ignoreBody) {
  Impl& m = *impl_;
  if (m.structureDirty) m.rebuild();
  const Vector3 dir = math::normalized(direction);
  if (math::sqrMagnitude(dir) == 0 || maxDistance <= 0 || radius <= 0) return false;
  // NaN slips past the comparisons with zero above, so it is caught here along with infinity.
  if (!std::isfinite(radius) || !std::isfinite(maxDistance)) return false;
  const Vector3 core = point2 - point1;
  const float length = math::magnitude(core);
  // A NaN or infinite coordinate in either end point carries through to the length.
  if (!std::isfinite(length)) return false;
  // Bullet's capsule lies along its local Y: turn Y onto the core.
  btQuaternion turn = btQuaternion::getIdentity();
  // Nearly equal end points leave no usable axis; the capsule is then practically a sphere and
  // needs no turn.
  if (length > 1e-6f) {
    const btVector3 axis = bt(core / length);
    const btVector3 up(0, 1, 0);
    const btScalar d = up.dot(axis);
    // Within about 0.8 degrees of vertical the capsule stays upright or is flipped by a half turn,
    // as the shortest arc has no single axis when the directions are opposite.
    if (d < -0.9999f)
      turn = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
    else if (d < 0.9999f)
      turn = shortestArcQuat(up, axis);
  }
  // Bullet's height is the distance between the two cap centres, so length fits without adding the
  // radius.
  btCapsuleShape capsule(radius, length);
  SweepCallback cb;
  cb.filter = QueryFilter{layerMask, hitsTriggers(*this, triggers),
                          ignoreBody ? ignoreBody->slot_ : nullptr};
  const Vector3 mid = (point1 + point2) * 0.5f;
  const btTransform from(turn, bt(mid));
  const btTransform to(turn, bt(mid + dir * maxDistance));
  m.world.convexSweepTest(&capsule, from, to, cb);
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
  // A temporary object that is never added to the world; contactTest compares it with what is
  // there.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(centre)));
  OverlapCallback cb;
  cb.self = &probe;
  cb.filter = QueryFilter{layerMask, hitsTriggers(*this, triggers), nullptr};
  m.world.contactTest(&probe, cb);
  for (ColliderSlot* c : cb.found) out.push_back(c->collider);
  // The set has no fixed order, so sorting by instance id makes the result repeatable.
  std::sort(out.begin(), out.end(),
            [](const Collider* a, const Collider* b) { return a->instanceId() < b->instanceId(); });
  return out;
}

}  // namespace engine
