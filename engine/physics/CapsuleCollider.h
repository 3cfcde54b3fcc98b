#pragma once
// A capsule along local axis `direction` (0 = X, 1 = Y, 2 = Z); `height` includes both caps.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void setCenter(const Vector3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int axis);

  // World-space end points of the core segment and the scaled radius.
  void worldSegment(Vector3& a, Vector3& b, float& radius) const;

  Bounds bounds() const override;
  Vector3 closestPoint(const Vector3& p) const override;
  ColliderShape shape() const override { return ColliderShape::Capsule; }
  float volume() const override;
  void describe(Fields& f) override;

 private:
  Vector3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
