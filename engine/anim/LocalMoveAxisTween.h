#pragma once
// Moves one axis of a transform's local position to a value, leaving the other two alone.

#include "engine/anim/Tween.h"

namespace engine {

class Transform;

enum class Axis { X, Y, Z };
SKYWAY_ENUM(Axis, X, Y, Z)

class LocalMoveAxisTween : public Tween {
 public:
  LocalMoveAxisTween(Transform& transform, Axis axis, float to, float duration);

 protected:
  void begin() override;
  void apply(float p) override;

 private:
  Transform* transform_;
  Axis axis_;
  float from_ = 0, to_;
};

}  // namespace engine
