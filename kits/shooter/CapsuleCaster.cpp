/*
 * Answers capsule sweeps with sphere casts. The constructor lays out sphere centres relative to
 * the swept origin, and each sweep adds the origin and shares one layer mask and one skipped body.
 * The world is held by reference and the body by pointer, so both must outlive the caster.
 */
#include "kits/shooter/CapsuleCaster.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace shooter {

using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;

CapsuleCaster::CapsuleCaster(engine::PhysicsWorld& world, const engine::Rigidbody* self,
                             uint32_t layerMask, const Vector3& bottom, const Vector3& top,
                             float radius)
    : world_(world), self_(self), mask_(layerMask), bottom_(bottom), top_(top), radius_(radius) {
  const float length = glm::length(top - bottom);
  // Spheres a radius apart leave at most 13 % of the radius uncovered between them.
  const int gaps = radius > 0 ? std::max(1, static_cast<int>(std::ceil(length / radius))) : 1;
  for (int i = 0; i <= gaps; ++i)
    centres_.push_back(bottom +
                       (top - bottom) * (static_cast<float>(i) / static_cast<float>(gaps)));
}

bool CapsuleCaster::sphere(const Vector3& centre, const Vector3& direction, float distance,
                           RaycastHit& hit) const {
  return world_.sphereCast(centre, radius_, direction, distance, mask_,
                           QueryTriggerInteraction::Ignore, &hit, self_);
}

bool CapsuleCaster::cast(const Vector3& origin, const Vector3& direction, float distance,
                         RaycastHit& hit) const {
  bool found = false;
  RaycastHit h;
  for (const Vector3& c : centres_) {
    // Once something is hit, later spheres sweep only as far as that hit, since anything beyond
    // cannot be nearest.
    if (!sphere(origin + c, direction, found ? hit.distance : distance, h)) continue;
    // On equal distances the lower sphere's hit stays. `hit` is left untouched when nothing is
    // found.
    if (!found || h.distance < hit.distance) {
      hit = h;
      found = true;
    }
  }
  return found;
}

bool CapsuleCaster::castBottom(const Vector3& origin, const Vector3& direction, float distance,
                               RaycastHit& hit) const {
  return sphere(origin + bottom_, direction, distance, hit);
}

bool CapsuleCaster::castTop(const Vector3& origin, const Vector3& direction, float distance,
                            RaycastHit& hit) const {
  return sphere(origin + top_, direction, distance, hit);
}

std::optional<Vector3> CapsuleCaster::faceNormal(const Vector3& from, const Vector3& to) const {
  const Vector3 d = to - from;
  const float len = glm::length(d);
  // Points this close together give the ray no usable direction.
  if (len < 1e-6f) return std::nullopt;
  RaycastHit h;
  // The extra 0.05 lets the ray meet a face lying exactly at `to`.
  if (!world_.raycast(from, d, len + 0.05f, mask_, QueryTriggerInteraction::Ignore, &h, self_))
    return std::nullopt;
  return h.normal;
}

}  // namespace shooter
