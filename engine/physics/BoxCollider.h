#pragma once
// A box, centred at `center` in the object's local space.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void setCenter(const Vector3& c);
  const Vector3& size() const { return size_; }
  void setSize(const Vector3& s);

  Bounds bounds() const override;
  Vector3 closestPoint(const Vector3& p) const override;
  ColliderShape shape() const override { return ColliderShape::Box; }
  float volume() const override;
  void describe(Fields& f) override;

 private:
  Vector3 center_{0};
  Vector3 size_{1};
};

}  // namespace engine
