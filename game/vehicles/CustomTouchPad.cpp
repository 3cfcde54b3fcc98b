/*
 * Turns finger drags, or the I, J, K and L keys, into a yaw and pitch for two scene objects. One
 * finger is followed by its id, since touch slots shift when another finger lifts. Each update
 * adds the drag to the angles kept from the previous frame, clamps them, applies them through a
 * helper transform and stores them as the next base.
 */
#include "game/vehicles/CustomTouchPad.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/state/PreferenceKeys.h"

SKYWAY_REGISTER(CustomTouchPad)
    .method("TouchStart", &CustomTouchPad::TouchStart)
    .method("UpdateSensitivity", &CustomTouchPad::UpdateSensitivity)
    .method("Stun", &CustomTouchPad::Stun);

namespace math = engine::math;
using engine::Input;
using engine::KeyCode;
using engine::Vector2;

void CustomTouchPad::describe(engine::Fields& f) {
  Component::describe(f);
  f("xRotateObject", xRotateObject)("xSensitivity", xSensitivity)("xMinimum", xMinimum)(
      "xMaximum", xMaximum)("xRotation", xRotation)("rotationXtemp", rotationXtemp)(
      "yRotateObject", yRotateObject)("ySensitivity", ySensitivity)("yMinimum", yMinimum)(
      "yMaximum", yMaximum)("yRotation", yRotation)("yRotationTemp", yRotationTemp)(
      "tempTransform", tempTransform)("controllerPositionTemp", controllerPositionTemp)(
      "controllerPositionNext", controllerPositionNext)("width", width)("dir", dir)(
      "editorTestingSpeed", editorTestingSpeed)("originalRotation", originalRotation)(
      "stunY", stunY)("isTouch", isTouch)("index", index);
}

void CustomTouchPad::UpdateSensitivity() {
  // With no saved setting the sensitivity is 0, and neither drags nor keys turn anything.
  const float s = engine::Prefs::getFloat(PreferenceKeys::MouseSensitivity, 0.0f);
  xSensitivity = s;
  ySensitivity = s;
}

float CustomTouchPad::ClampAngle(float angle, float min, float max) {
  // Folds a single turn before clamping: -370 becomes -10.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return math::clamp(angle, min, max);
}

float CustomTouchPad::deadStrip(int screenWidth) {
  // On a 1920 pixel wide screen this is 960 - 800 = 160, the left strip where touches are ignored.
  return static_cast<float>(screenWidth / 2) - static_cast<float>(screenWidth) / 2.4f;
}

void CustomTouchPad::start() {
  UpdateSensitivity();
  if (auto* rb = getComponent<engine::Rigidbody>()) rb->setFreezeRotation(true);
  originalRotation = transform().localRotation();
}

void CustomTouchPad::update() {
  const int count = Input::touchCount();
  if (count == 0) {
    index = -1;
    trackedFinger_ = -1;
  }
  // Pitch follows the yaw sensitivity, whatever value the scene gave it.
  ySensitivity = xSensitivity;
  // Fades by a twentieth per frame, not per second: 10, 9.5, 9.025. It runs before the touch
  // check, so it fades while the pad is off too.
  stunY += (0 - stunY) / 20;
  if (!isTouch) return;

  const float dt = engine::Time::deltaTime();
  const float keyStep = dt * editorTestingSpeed;
  if (Input::getKey(KeyCode::I) && yRotation < yMaximum)
    yRotation += ySensitivity * keyStep;
  else if (Input::getKey(KeyCode::K) && yRotation > yMinimum)
    yRotation -= ySensitivity * keyStep;
  else if (Input::getKey(KeyCode::J) && xRotation > xMinimum)
    xRotation -= xSensitivity * keyStep;
  else if (Input::getKey(KeyCode::L) && xRotation < xMaximum)
    xRotation += xSensitivity * keyStep;

  const float screenH = static_cast<float>(engine::Screen::height());
  const float strip = deadStrip(engine::Screen::width());
  auto flipped = [screenH](const engine::Touch& t) {
    return Vector2{t.position.x, screenH - t.position.y};
  };
  for (int i = 0; i < count; ++i) {
    const engine::Touch t = Input::getTouch(i);
    if (t.position.x < strip) continue;
    if (t.phase == engine::TouchPhase::Began) {
      // The stored sensitivity may have changed in the settings since the pad woke.
      if (trackedFinger_ < 0) UpdateSensitivity();
      controllerPositionNext = flipped(t);
      // Both points start equal, so a new finger causes no jump.
      controllerPositionTemp = controllerPositionNext;
      index = i;
      trackedFinger_ = t.fingerId;
    } else if (t.fingerId == trackedFinger_) {
      index = i;
      controllerPositionNext = flipped(t);
      const Vector2 d = controllerPositionNext - controllerPositionTemp;
      // Built on last frame's stored angle, so a drag replaces any key step made above in this
      // frame.
      xRotation = rotationXtemp + d.x * xSensitivity * dt;
      yRotation = yRotationTemp + dt * ySensitivity * d.y * static_cast<float>(dir);
      // The reference point closes 30% of the gap each frame. A finger that moves 10 pixels and
      // stops gives 10, 7, 4.9 and so on, so the view glides to rest.
      controllerPositionTemp =
          controllerPositionTemp + (controllerPositionNext - controllerPositionTemp) * 0.3f;
      const bool ended =
          t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
      if (!ended) break;
      // Lifted (or cancelled): the drag goes on with the finger that stays, without a jump.
      int take = -1;
      if (count == 2 && i == 0)
        take = 1;
      else if (count == 1)
        take = 0;
      if (take < 0) break;
      const engine::Touch other = Input::getTouch(take);
      controllerPositionNext = flipped(other);
      controllerPositionTemp = controllerPositionNext;
      // Once the lifted finger leaves the list, the remaining one moves to slot 0.
      index = 0;
      trackedFinger_ = other.fingerId;
      // Leaves before clamping and applying; the angles reached here are picked up by the next
      // update.
      return;
    }
  }
  if (count == 1) {
    const engine::Touch only = Input::getTouch(0);
    // A lone finger that is not yet followed is adopted from where it is, without a jump.
    if (only.fingerId != trackedFinger_) {
      controllerPositionNext = flipped(only);
      controllerPositionTemp = controllerPositionNext;
      trackedFinger_ = only.fingerId;
    }
    index = 0;
  }

  if (xRotation >= 360 || xRotation <= -360) {
    xRotation = 0;
    rotationXtemp = 0;
  }
  xRotation = ClampAngle(xRotation, xMinimum, xMaximum);
  yRotation = ClampAngle(yRotation, yMinimum, yMaximum);
  const engine::Quaternion qx = math::angleAxis(xRotation, math::kUp);
  // The stun offset joins after the clamp and is not stored, so it can push past the pitch limits
  // and fades without shifting the aim.
  const engine::Quaternion qy = math::angleAxis(yRotation + stunY, engine::Vector3{-1, 0, 0});
  if (tempTransform) {
    engine::Transform& t = tempTransform->transform();
    // Angles are relative to the rotation at start. The combined result is then split, yaw to one
    // object and pitch to the other.
    t.setLocalRotation(originalRotation * qx * qy);
    const engine::Vector3 e = t.localEulerAngles();
    if (xRotateObject) xRotateObject->transform().setLocalEulerAngles({0, e.y, 0});
    if (yRotateObject) yRotateObject->transform().setLocalEulerAngles({e.x, 0, 0});
  } else {
    // Without a helper the pad's own object is chosen, and rotation is first applied on the next
    // update.
    tempTransform = &gameObject();
  }
  // Storing the clamped angles means a drag beyond a limit builds up nothing to undo.
  rotationXtemp = xRotation;
  yRotationTemp = yRotation;
}
