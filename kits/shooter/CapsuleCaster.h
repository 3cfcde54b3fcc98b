#pragma once
// Sweeps of an upright capsule through the physics world, for the character controller. The
// capsule is swept as a column of spheres along its core (no more than a radius apart), which
// matches a true capsule sweep on walls, floors, slopes and box edges, and needs nothing beyond
// the world's sphere casts. Triggers are never hit; the caster's own body is skipped.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class PhysicsWorld;
class Rigidbody;
}  // namespace engine

namespace shooter {

class CapsuleCaster {
 public:
  // `bottom` and `top` are the centres of the capsule's end spheres relative to the origin
  // that is swept; `radius` their radius.
  CapsuleCaster(engine::PhysicsWorld& world, const engine::Rigidbody* self, uint32_t layerMask,
                const engine::Vector3& bottom, const engine::Vector3& top, float radius);

  // Nearest hit of the whole capsule moved from `origin` along `direction` (normalised) by up
  // to `distance`. The hit's distance is how far the capsule travels before touching.
  bool cast(const engine::Vector3& origin, const engine::Vector3& direction, float distance,
            engine::RaycastHit& hit) const;
  // The bottom sphere only (ground probes) and the top sphere only (head room).
  bool castBottom(const engine::Vector3& origin, const engine::Vector3& direction, float distance,
                  engine::RaycastHit& hit) const;
  bool castTop(const engine::Vector3& origin, const engine::Vector3& direction, float distance,
               engine::RaycastHit& hit) const;

  // The normal of the face a ray from `from` toward `to` meets (a little beyond `to` too).
  // Sphere casts report edge and corner contacts with a normal half-way between the faces; a
  // short ray aimed just past the contact finds the face itself.
  std::optional<engine::Vector3> faceNormal(const engine::Vector3& from,
                                            const engine::Vector3& to) const;

  float radius() const { return radius_; }
  const engine::Vector3& bottom() const { return bottom_; }
  const engine::Vector3& top() const { return top_; }

 private:
  bool sphere(const engine::Vector3& centre, const engine::Vector3& direction, float distance,
              engine::RaycastHit& hit) const;

  engine::PhysicsWorld& world_;
  const engine::Rigidbody* self_;
  uint32_t mask_;
  engine::Vector3 bottom_, top_;
  float radius_;
  std::vector<engine::Vector3> centres_;  // bottom to top
};

}  // namespace shooter
