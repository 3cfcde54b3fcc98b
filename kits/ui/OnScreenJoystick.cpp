/*
 * Turns a finger's position into a knob offset and a pair of axis values, which core_ publishes.
 * awake records the resting layout that rest returns to; onPointerDown sets the origin and hands
 * over to onDrag, which does the measuring for presses and drags alike.
 */
#include "kits/ui/OnScreenJoystick.h"

#include "engine/ui/RectTransform.h"
#include "kits/ui/UiPlacement.h"

SKYWAY_REGISTER_AS(ui::OnScreenJoystick, "OnScreenJoystick").base<CommonOnScreenControl>();

namespace ui {

using engine::Vector2;

void OnScreenJoystick::describe(engine::Fields& f) {
  CommonOnScreenControl::describe(f);
  f("horizontalAxisName", horizontalAxisName)("verticalAxisName", verticalAxisName)(
      "movementRange", movementRange)("deadZone", deadZone)("floating", floating)("base", base)(
      "stick", stick);
}

void OnScreenJoystick::awake() {
  // Read before any drag moves the elements, as these are the positions restored on release.
  if (base) baseRest_ = base->anchoredPosition;
  if (stick) stickRest_ = stick->anchoredPosition;
  centre_ = stickRest_;
}

void OnScreenJoystick::onEnable() {
  core_.open(gameObject().engine(), horizontalAxisName, verticalAxisName);
}

void OnScreenJoystick::onDisable() {
  // Taken away mid-drag: nothing may keep walking on a stale value.
  core_.publish(Vector2{0}, false);
  core_.close();
  rest();
}

void OnScreenJoystick::rest() {
  if (base) base->anchoredPosition = baseRest_;
  if (stick) stick->anchoredPosition = stickRest_;
  centre_ = stickRest_;
  value_ = Vector2{0};
  held_ = false;
}

void OnScreenJoystick::onPointerDown(engine::PointerEventData& data) {
  held_ = true;
  if (floating && stick) {
    if (base) UiPlacement::moveTo(*base, data.position);
    UiPlacement::moveTo(*stick, data.position);
    // The landing point becomes the origin, so a floating stick starts at about zero offset. A
    // fixed stick keeps its resting origin and deflects at once when pressed off centre.
    centre_ = stick->anchoredPosition;
  }
  onDrag(data);
}

void OnScreenJoystick::onDrag(engine::PointerEventData& data) {
  if (!stick) return;
  held_ = true;
  const Vector2 offset = UiPlacement::anchoredPositionAt(*stick, data.position) - centre_;
  stick->anchoredPosition = centre_ + JoystickCore::clampToRadius(offset, movementRange);
  // The value comes from the raw offset, not from the clamped knob position.
  value_ = JoystickCore::valueOf(offset, movementRange, deadZone);
  core_.publish(value_, true);
}

void OnScreenJoystick::onPointerUp(engine::PointerEventData&) {
  rest();
  core_.publish(Vector2{0}, false);
}

}  // namespace ui
