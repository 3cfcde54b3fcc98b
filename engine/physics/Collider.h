#pragma once
// The base of every collider. A collider under an enabled Rigidbody (on its own object or a
// parent) becomes part of that body; one without a body is static scenery.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderSlot;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  // Surface friction and bounce, shared by both sides of a contact by multiplication.
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);

  // The nearest enabled Rigidbody on this object or a parent; null for static colliders.
  Rigidbody* attachedRigidbody() const;
  // World-space axis-aligned bounds.
  virtual Bounds bounds() const = 0;
  // The point of the collider nearest `p` (p itself when inside).
  virtual Vector3 closestPoint(const Vector3& p) const = 0;
  virtual ColliderShape shape() const = 0;
  // Volume in world units, used to share a body's mass out among its colliders.
  virtual float volume() const = 0;

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

 protected:
  // Size or placement changed: the world rebuilds the shape before the next step or query.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  detail::ColliderSlot* slot_ = nullptr;  // owned by the world while registered
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
