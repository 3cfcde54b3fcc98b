/*
 * Gives the sphere collider its world-space geometry: the centre goes through the full transform,
 * while the radius scales by a single factor, and the bounds, closest point and volume build on
 * these two.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(SphereCollider).base<Collider>();

void SphereCollider::setCenter(const Vector3& c) {
  center_ = c;
  shapeChanged();
}

void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

float SphereCollider::worldRadius() const {
  // Absolute values keep mirrored scales positive: radius 0.5 under scale (1, -3, 2) gives 1.5.
  const Vector3 s = glm::abs(transform().lossyScale());
  return radius_ * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
  return Bounds{transform().transformPoint(center_), Vector3{worldRadius()}};
}

Vector3 SphereCollider::closestPoint(const Vector3& p) const {
  const Vector3 c = transform().transformPoint(center_);
  const Vector3 d = p - c;
  const float r = worldRadius(), len = glm::length(d);
  // A point inside is its own closest point, which also keeps a zero length out of the division.
  return len <= r ? p : c + d * (r / len);
}

float SphereCollider::volume() const {
  const float r = worldRadius();
  return 4.0f / 3.0f * math::kPi * r * r * r;
}

void SphereCollider::describe(Fields& f) {
  Collider::describe(f);
  f("center", center_)("radius", radius_);
}

}  // namespace engine
