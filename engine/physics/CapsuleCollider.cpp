/*
 * Reduces the capsule to a world-space core segment and a scaled radius in worldSegment, then
 * derives bounds, nearest point and volume from those alone. A change to how scale or axis is
 * treated there therefore reaches all three results together.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(CapsuleCollider).base<Collider>();

void CapsuleCollider::setCenter(const Vector3& c) {
  center_ = c;
  shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  direction_ = math::clamp(axis, 0, 2);
  shapeChanged();
}

void CapsuleCollider::worldSegment(Vector3& a, Vector3& b, float& radius) const {
  const Transform& t = transform();
  const Vector3 s = glm::abs(t.lossyScale());
  // describe passes direction_ on without setDirection's clamp, and an axis outside 0 to 2 would
  // index past s.
  const int axis = math::clamp(direction_, 0, 2);
  // The larger of the two cross scales sets the radius, which keeps the section round; for axis 1
  // they are s[2] and s[0].
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  radius = radius_ * across;
  // Takes the cap off each end: height 2 and radius 0.5 at unit scale give half = 1 - 0.5 = 0.5. A
  // height under twice the radius gives 0, which leaves a sphere.
  const float half = std::max(0.0f, height_ * s[axis] * 0.5f - radius);
  Vector3 dir{0};
  dir[axis] = 1;
  const Vector3 c = t.transformPoint(center_);
  const Vector3 w = t.rotation() * dir;
  a = c - w * half;
  b = c + w * half;
}

Bounds CapsuleCollider::bounds() const {
  Vector3 a, b;
  float r;
  worldSegment(a, b, r);
  Bounds out = Bounds::fromMinMax(glm::min(a, b) - Vector3{r}, glm::max(a, b) + Vector3{r});
  return out;
}

Vector3 CapsuleCollider::closestPoint(const Vector3& p) const {
  Vector3 a, b;
  float r;
  worldSegment(a, b, r);
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A sphere-like capsule has a == b, so the division is skipped and a is used.
  const float t = len2 > 0 ? math::clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
  const Vector3 onAxis = a + ab * t;
  const Vector3 d = p - onAxis;
  const float dist = glm::length(d);
  return dist <= r ? p : onAxis + d * (r / dist);
}

float CapsuleCollider::volume() const {
  Vector3 a, b;
  float r;
  worldSegment(a, b, r);
  // Cylinder plus the two caps as one sphere, with pi * r * r factored out.
  return math::kPi * r * r * (glm::length(b - a) + 4.0f / 3.0f * r);
}

void CapsuleCollider::describe(Fields& f) {
  Collider::describe(f);
  f("center", center_)("radius", radius_)("height", height_)("direction", direction_);
}

}  // namespace engine
