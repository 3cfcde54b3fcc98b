#pragma once
// Scales a transform's local scale to a target.

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

class ScaleTween : public Tween {
 public:
  ScaleTween(Transform& transform, const Vector3& to, float duration);

 protected:
  void begin() override;
  void apply(float p) override;

 private:
  Transform* transform_;
  Vector3 from_{1}, to_;
};

}  // namespace engine
