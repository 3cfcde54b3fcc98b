#pragma once
// A sphere; under non-uniform scale the largest axis sets the radius.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void setCenter(const Vector3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  // Radius after the object's scale.
  float worldRadius() const;

  Bounds bounds() const override;
  Vector3 closestPoint(const Vector3& p) const override;
  ColliderShape shape() const override { return ColliderShape::Sphere; }
  float volume() const override;
  void describe(Fields& f) override;

 private:
  Vector3 center_{0};
  float radius_ = 0.5f;
};

}  // namespace engine
