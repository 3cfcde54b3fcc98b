#pragma once
// An on-screen aiming cursor: a screen texture placed where a point ahead of the aircraft (or
// along its velocity) appears through the main camera, optionally turned to show the
// aircraft's up direction.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
class ScreenTexture;
}  // namespace engine
class RotatableScreenTexture;

namespace game {

class GSCursorAux : public engine::Component {
 public:
  enum class TCursorMode : int32_t { deltaPosition = 0, deltaVelocity = 1 };
  SKYWAY_ENUM_FRIEND(TCursorMode, deltaPosition, deltaVelocity)
  enum class TRotationMode : int32_t { none = 0, pivotUp = 1, worldUp = 2 };
  SKYWAY_ENUM_FRIEND(TRotationMode, none, pivotUp, worldUp)

  TCursorMode cursorMode = TCursorMode::deltaPosition;
  bool renderBack = false;
  engine::Ref<engine::GameObject> pivotObject;
  engine::Ref<engine::Rigidbody> pivotBody;
  engine::Vector3 localDeltaPosition{0};
  engine::Vector3 deltaPosition{0};
  bool deltaPositionYaw = true;
  float velocityDistance = 1;
  float velocityMin = 0.25f;
  float angleCalculatorDeltaElementUpDistance = 100;
  float angleCalculatorDeltaElementForwardDistance = 0;
  engine::Ref<engine::ScreenTexture> targetScreenTexture;
  engine::Ref<RotatableScreenTexture> targetRotatableScreenTexture;
  TRotationMode rotationMode = TRotationMode::pivotUp;
  // Working values.
  engine::Ref<engine::GameObject> pivot;
  engine::Vector3 worldPosition{0};
  engine::Vector3 screenPoint{0}, screenPoint2{0}, screenPointD{0};
  engine::Vector3 velocity{0};
  engine::Quaternion yawRotation{1, 0, 0, 0};

  void describe(engine::Fields& f) override;
  void fixedUpdate() override;

  // The texture angle for a screen-space direction d: 90 - angle2D(d.x, d.y).
  static float textureAngle(float dx, float dy);

 private:
  bool loggedNoCamera_ = false;
};

}  // namespace game
