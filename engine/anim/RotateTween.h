#pragma once
// Turns a transform's world rotation to target Euler angles (degrees) the short way round.

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

class RotateTween : public Tween {
 public:
  RotateTween(Transform& transform, const Vector3& eulerDegrees, float duration);

 protected:
  void begin() override;
  void apply(float p) override;

 private:
  Transform* transform_;
  Quaternion from_{1, 0, 0, 0}, to_;
};

}  // namespace engine
