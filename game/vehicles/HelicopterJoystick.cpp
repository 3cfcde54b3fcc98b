/*
 * Drives two virtual axes from a stick image and its base. Positions are handled in anchored
 * coordinates, and every offset is measured from _intermediateStickPosition, the current centre. A
 * press either moves that centre to the finger or acts as a first drag; drags may shift it
 * further, and a release restores the layout that awake recorded. The axes are open only between
 * onEnable and onDisable.
 */
#include "game/vehicles/HelicopterJoystick.h"

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/ui/UiPlacement.h"

SKYWAY_REGISTER_AS(TarnHeli::HelicopterJoystick, "TarnHeli.HelicopterJoystick")
    .base<CommonOnScreenControl>()
    .method("Hide", &TarnHeli::HelicopterJoystick::Hide);

namespace TarnHeli {

using engine::Vector2;

void HelicopterJoystick::describe(engine::Fields& f) {
  CommonOnScreenControl::describe(f);
  f("CurrentEventCamera", CurrentEventCamera)("MovementRange", MovementRange)(
      "HorizontalAxisName", HorizontalAxisName)("VerticalAxisName", VerticalAxisName)(
      "HideOnRelease", HideOnRelease)("MoveBase", MoveBase)("SnapsToFinger", SnapsToFinger)(
      "JoystickMoveAxis", JoystickMoveAxis)("JoystickBase", JoystickBase)("Stick", Stick)(
      "TouchZone", TouchZone);
}

void HelicopterJoystick::awake() {
  if (JoystickBase) _baseTransform = JoystickBase->getComponent<engine::RectTransform>();
  if (Stick) _stickTransform = Stick->getComponent<engine::RectTransform>();
  if (_baseTransform) _initialBasePosition = _baseTransform->anchoredPosition;
  if (_stickTransform) _initialStickPosition = _stickTransform->anchoredPosition;
  _intermediateStickPosition = _initialStickPosition;
  // Computed once, so MovementRange has to be set before awake. A range of zero gives a factor of
  // zero, and the axes then read 0 instead of dividing by zero.
  _oneOverMovementRange = MovementRange != 0 ? 1.0f / MovementRange : 0.0f;
  if (HideOnRelease) Hide(true);
}

void HelicopterJoystick::onEnable() {
  // Both axes whatever JoystickMoveAxis lets through: a blocked axis reads 0, not "missing".
  core_.open(gameObject().engine(), HorizontalAxisName, VerticalAxisName);
  HorizintalAxis = core_.horizontal().axis();
  VerticalAxis = core_.vertical().axis();
}

void HelicopterJoystick::onDisable() {
  core_.close();
}

void HelicopterJoystick::Hide(bool isHidden) {
  // Only the images are switched; the axes stay open while the stick is hidden.
  if (JoystickBase) JoystickBase->setEnabled(!isHidden);
  if (Stick) Stick->setEnabled(!isHidden);
}

void HelicopterJoystick::publish(float horizontal, float vertical, bool engaged) {
  core_.publish({horizontal, vertical}, engaged);
}

void HelicopterJoystick::onPointerDown(engine::PointerEventData& data) {
  if (SnapsToFinger) {
    // Events carry no camera of their own: the scene's camera is the one used and remembered.
    if (_baseTransform) ui::UiPlacement::moveTo(*_baseTransform, data.position);
    if (_stickTransform) {
      ui::UiPlacement::moveTo(*_stickTransform, data.position);
      // The finger's position becomes the new centre, so the press itself publishes nothing and
      // the next drag starts from a zero offset.
      _intermediateStickPosition = _stickTransform->anchoredPosition;
    }
  } else {
    // Without snapping, a press away from the centre deflects the stick at once.
    onDrag(data);
  }
  if (HideOnRelease) Hide(false);
  isControlled = true;
}

void HelicopterJoystick::onDrag(engine::PointerEventData& data) {
  isControlled = true;
  if (!_stickTransform) return;
  engine::RectTransform& stick = *_stickTransform;
  Vector2 at = ui::UiPlacement::anchoredPositionAt(stick, data.position);
  // A blocked axis takes its coordinate from the centre, which makes its offset, and so its
  // published value, zero.
  if (JoystickMoveAxis == ControlMovementDirection::Horizontal)
    at.y = _intermediateStickPosition.y;
  else if (JoystickMoveAxis == ControlMovementDirection::Vertical)
    at.x = _intermediateStickPosition.x;
  stick.anchoredPosition = at;

  const Vector2 d = at - _intermediateStickPosition;
  const float length = glm::length(d);
  if (length > MovementRange) {
    // With a range of 50 and an offset of (80, 0), the excess is 30. A following base and its
    // centre move 30 to the right and leave the stick at the finger; otherwise the stick is pulled
    // back to 50 from the centre. Either way the horizontal axis reads 1, from 1.6 clamped.
    const Vector2 n = d / length;
    if (MoveBase && SnapsToFinger) {
      // The base follows the finger, so the stick stays at the rim however far it goes.
      const Vector2 shift = n * (length - MovementRange);
      if (_baseTransform) _baseTransform->anchoredPosition += shift;
      _intermediateStickPosition += shift;
    } else {
      stick.anchoredPosition =
          _intermediateStickPosition + ui::JoystickCore::clampToRadius(d, MovementRange);
    }
  }
  // Each axis clamped on its own, from the offset before the stick was held at the rim: a
  // diagonal push past the rim reads (1, 1).
  publish(engine::math::clamp(d.x * _oneOverMovementRange, -1.0f, 1.0f),
          engine::math::clamp(d.y * _oneOverMovementRange, -1.0f, 1.0f), true);
}

void HelicopterJoystick::onPointerUp(engine::PointerEventData&) {
  if (_baseTransform) _baseTransform->anchoredPosition = _initialBasePosition;
  if (_stickTransform) _stickTransform->anchoredPosition = _initialStickPosition;
  // The centre must go back together with the images, since snapping or a following base may have
  // moved it and the next drag would measure from the old place.
  _intermediateStickPosition = _initialStickPosition;
  publish(0, 0, false);
  if (HideOnRelease) Hide(true);
  isControlled = false;
}

}  // namespace TarnHeli
