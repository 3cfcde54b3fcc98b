#pragma once
// Static access to the running engine's physics world: casts, overlaps, gravity and the layer
// collision matrix. Layer masks are bit sets of (1 << layer).

#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
SKYWAY_ENUM(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr uint32_t kIgnoreRaycastLayer = 1u << 2;
  static constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~kIgnoreRaycastLayer;
  static constexpr float kInfinity = 1e30f;  // cast lengths are capped at kMaxCastDistance
  static constexpr float kMaxCastDistance = 100000.0f;

  // Nearest hit along the ray; `direction` need not be normalised.
  static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Along a ray (a camera's screen-point ray, say).
  static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  // Every hit along the ray, nearest first, one per collider.
  static std::vector<RaycastHit> raycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
      uint32_t layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       uint32_t layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool linecast(const Vector3& start, const Vector3& end,
                       uint32_t layerMask = kDefaultRaycastLayers);
  // A sphere swept along the ray; colliders it already overlaps at the start are not reported.
  static bool sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance = kInfinity,
                         uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A capsule (core from `point1` to `point2`) swept along the ray; as sphereCast, colliders it
  // already overlaps at the start are not reported.
  static bool capsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, RaycastHit& hit,
                          float maxDistance = kInfinity,
                          uint32_t layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere, in a stable order.
  static std::vector<Collider*> overlapSphere(
      const Vector3& centre, float radius, uint32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static Vector3 gravity();
  static void setGravity(const Vector3& g);
  // Whether casts hit triggers when a query says UseGlobal (default true).
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool on);

  // Layer collision matrix: ignored pairs neither collide nor report contacts.
  static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool getIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
