#pragma once
// Moves a transform's world position from where it is when the tween starts to a target.

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

class MoveTween : public Tween {
 public:
  MoveTween(Transform& transform, const Vector3& to, float duration);

 protected:
  void begin() override;
  void apply(float p) override;

 private:
  Transform* transform_;  // valid while the target Ref is
  Vector3 from_{0}, to_;
};

}  // namespace engine
