#pragma once
// A perspective camera. Of the enabled cameras the one with the highest depth draws.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  Color backgroundColor{0.45f, 0.62f, 0.85f, 1.0f};

  void describe(Fields& f) override;

  // World to GL view space. Our +Z forward becomes GL's -Z forward.
  Matrix4x4 viewMatrix() const;
  Matrix4x4 projectionMatrix(float aspect) const;
};

}  // namespace engine
