/*
 * Keeps an axis-aligned box as a center and half size, and derives corners, containment, overlap
 * and growth from them.
 */
#pragma once
// An axis-aligned box in world space, as colliders report it.

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
  Vector3 center{0};
  Vector3 extents{0};  // half the size

  // Expects lo <= hi on each axis, or the extents turn negative. From 2 to 6 gives center 4 and
  // extent 2.
  static Bounds fromMinMax(const Vector3& lo, const Vector3& hi) {
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  // Touching boxes count: centers 3 apart with extents 1 and 2 intersect.
  bool intersects(const Bounds& o) const {
    const Vector3 d = glm::abs(center - o.center), e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  // A default box is a point at the origin, so growing one keeps the origin inside.
  void encapsulate(const Vector3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void encapsulate(const Bounds& b) {
    *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
  }
  Vector3 closestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }
};

}  // namespace engine
