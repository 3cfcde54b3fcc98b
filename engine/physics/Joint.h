#pragma once
// The base of joints that tie this object's Rigidbody to `connectedBody` (or to the world when
// none). A joint whose connected body is destroyed breaks and stays broken.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct JointSlot;
}

class Joint : public Component {
 public:
  ~Joint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor{0};             // in this object's local space
  Vector3 axis{1, 0, 0};         // in this object's local space
  bool enableCollision = false;  // whether the two bodies still collide with each other

  Rigidbody* body() const;
  // True once a body it joined has gone.
  bool broken() const { return broken_ || (hadConnected_ && connectedBody.destroyed()); }
  // Re-read anchor, axis and limits after editing them at run time.
  void refresh();

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  bool broken_ = false;
  bool hadConnected_ = false;
  detail::JointSlot* slot_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
