/*
 * Forwards static calls to the running engine's PhysicsWorld, fetched afresh on each call so no
 * pointer outlives its engine. With no world, casts report no hit, list queries come back empty,
 * getters return fixed defaults and setters do nothing. Cast lengths pass through capped on the
 * way, and linecasts are turned into raycasts.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Only the upper end is limited: the default kInfinity becomes 100000, while 50, zero or a
// negative length passes through unchanged.
float capped(float d) {
  return d > Physics::kMaxCastDistance ? Physics::kMaxCastDistance : d;
}
}  // namespace

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::current();
  // With no world the && stops before the cast, so hit keeps whatever the caller had in it.
  return w && w->raycast(origin, direction, capped(maxDistance), layerMask, triggers, &hit);
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::current();
  // The null hit pointer asks only whether something was struck, with no details filled in.
  return w && w->raycast(origin, direction, capped(maxDistance), layerMask, triggers, nullptr);
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::current();
  if (!w) return {};
  return w->raycastAll(origin, direction, capped(maxDistance), layerMask, triggers);
}

bool Physics::linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       uint32_t layerMask, QueryTriggerInteraction triggers) {
  const float len = glm::length(end - start);
  // Coincident points give no direction to cast along, so this counts as a miss and leaves hit
  // untouched.
  if (len <= 0) return false;
  // The direction goes in unnormalised, which raycast accepts; the reach comes from len. From
  // (0,0,0) to (3,0,4) it is 5. The cap still applies, so a segment longer than 100000 is cut
  // short.
  return raycast(start, end - start, hit, len, layerMask, triggers);
}

bool Physics::linecast(const Vector3& start, const Vector3& end, uint32_t layerMask) {
  // The hit is filled in and thrown away; triggers follow the global setting, since this overload
  // takes no argument for them.
  RaycastHit hit;
  return linecast(start, end, hit, layerMask);
}

bool Physics::sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask,
                         QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::current();
  return w &&
         w->sphereCast(origin, radius, direction, capped(maxDistance), layerMask, triggers, &hit);
}

bool Physics::capsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, RaycastHit& hit, float maxDistance,
                          uint32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::current();
  return w && w->capsuleCast(point1, point2, radius, direction, capped(maxDistance), layerMask,
                             triggers, &hit);
}

std::vector<Collider*> Physics::overlapSphere(const Vector3& centre, float radius,
                                              uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::current();
  if (!w) return {};
  return w->overlapSphere(centre, radius, layerMask, triggers);
}

Vector3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::current();
  // Matches the initial gravity_ of a new PhysicsWorld, so callers read the same default before
  // and after a world exists.
  return w ? w->gravity() : Vector3{0, -9.81f, 0};
}

void Physics::setGravity(const Vector3& g) {
  // Without a world the value is dropped, not kept for a world created later.
  if (PhysicsWorld* w = PhysicsWorld::current()) w->setGravity(g);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->queriesHitTriggers() : true;
}

void Physics::setQueriesHitTriggers(bool on) {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->setQueriesHitTriggers(on);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = PhysicsWorld::current();
  // The world stores which layers collide, so the answer is inverted. A layer outside 0 to 31
  // counts as colliding there and so reads as not ignored here.
  return w ? !w->layersCollide(layerA, layerB) : false;
}

}  // namespace engine
