#pragma once
// A look pad: dragging a finger across the screen turns an object (a camera pivot, a turret) —
// sideways yaws it about the vertical, up and down pitches it — within limits, following the
// finger like a short spring, with a vertical kick (Stun) that fades a twentieth per frame.
// Followers copy only the yaw or only the pitch. The leftmost twelfth of the screen, where the
// movement stick sits, never starts a drag. I, K, J and L turn it in the editor.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CustomTouchPad : public engine::Component {
 public:
  engine::Ref<engine::GameObject> xRotateObject;
  float xSensitivity = 1;
  float xMinimum = -360;
  float xMaximum = 360;
  float xRotation = 0;
  float rotationXtemp = 0;
  engine::Ref<engine::GameObject> yRotateObject;
  float ySensitivity = 1;
  float yMinimum = -60;
  float yMaximum = 60;
  float yRotation = 0;
  float yRotationTemp = 0;
  engine::Ref<engine::GameObject> tempTransform;
  engine::Vector2 controllerPositionTemp{0};
  engine::Vector2 controllerPositionNext{0};
  int width = 0;  // not used
  int dir = 1;
  float editorTestingSpeed = 3;
  engine::Quaternion originalRotation{1, 0, 0, 0};
  float stunY = 0;
  bool isTouch = false;
  int index = -1;

  void TouchStart(bool isTrue) { isTouch = isTrue; }
  void UpdateSensitivity();
  void Stun(float val) { stunY = val; }
  static float ClampAngle(float angle, float min, float max);
  // Touches left of this x (pixels) never start a drag.
  static float deadStrip(int screenWidth);

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

 private:
  int trackedFinger_ = -1;  // the finger followed, by its id: indices shift as fingers lift
};
