#pragma once
// A perspective camera. Of the enabled cameras the one with the highest depth draws; the one on
// the object tagged "MainCamera" is the main camera that game code projects through.
//
// Viewport space runs from (0, 0) at the bottom left to (1, 1) at the top right of the screen;
// screen space is the same in pixels (origin bottom left, y up, as input measures it). The z of a
// viewport or screen point is the distance in front of the camera along its forward axis, in
// world units: negative behind the camera. None of this needs a window: the screen size is the
// input system's, which a window updates and tests may set.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace engine {

class Engine;

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  Color backgroundColor{0.45f, 0.62f, 0.85f, 1.0f};

  void describe(Fields& f) override;

  // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
  static Camera* main(Engine& engine);
  // The same for the running engine.
  static Camera* main();

  // World to GL view space. Our +Z forward becomes GL's -Z forward.
  Matrix4x4 viewMatrix() const;
  Matrix4x4 projectionMatrix(float aspect) const;

  // Width over height of the screen the camera draws on.
  float aspect() const;
  Vector2 screenSize() const;

  Vector3 worldToViewportPoint(const Vector3& world) const;
  Vector3 worldToScreenPoint(const Vector3& world) const;
  Vector3 viewportToWorldPoint(const Vector3& viewport) const;
  Vector3 screenToWorldPoint(const Vector3& screen) const;
  // Rays start on the near plane and point away from the camera through the given point.
  Ray viewportPointToRay(const Vector2& viewport) const;
  Ray screenPointToRay(const Vector2& screen) const;
};

}  // namespace engine
