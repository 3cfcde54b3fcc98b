/*
 * Works out world-space bounds, nearest point and volume from a local centre and size, reading the
 * object's Transform on each call and caching nothing. The setters store first and then call
 * shapeChanged, so the world is told about a value that is already in place.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(BoxCollider).base<Collider>();

void BoxCollider::setCenter(const Vector3& c) {
  center_ = c;
  shapeChanged();
}

void BoxCollider::setSize(const Vector3& s) {
  size_ = s;
  shapeChanged();
}

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  Bounds b{t.transformPoint(center_), Vector3{0}};
  const Vector3 half = size_ * 0.5f;
  // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 gives (+x, -y, +z).
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                         i & 4 ? half.z : -half.z};
    b.encapsulate(t.transformPoint(center_ + corner));
  }
  return b;
}

Vector3 BoxCollider::closestPoint(const Vector3& p) const {
  const Transform& t = transform();
  const Vector3 local = t.inverseTransformPoint(p);
  const Vector3 half = size_ * 0.5f;
  return t.transformPoint(glm::clamp(local, center_ - half, center_ + half));
}

float BoxCollider::volume() const {
  // abs keeps the volume positive when an axis is mirrored by a negative scale.
  const Vector3 s = glm::abs(size_ * transform().lossyScale());
  return s.x * s.y * s.z;
}

void BoxCollider::describe(Fields& f) {
  Collider::describe(f);
  f("center", center_)("size", size_);
}

}  // namespace engine
