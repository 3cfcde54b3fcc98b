/*
 * Turns pointer drags on a stick into values on two virtual axes. The rest position saved by start
 * is the centre each drag is measured from, and start also picks the axes in use before they are
 * first opened. From then on enabling opens the axes and disabling closes them. A drag moves the
 * stick and publishes its offset, and a release puts the stick back and publishes zero.
 */
#include "game/vehicles/HeliInputJoystick.h"

#include <cmath>

#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransform.h"
#include "kits/ui/UiPlacement.h"

SKYWAY_REGISTER(HeliInputJoystick)
    .base<CommonOnScreenControl>()
    .method("SwitchAiming", &HeliInputJoystick::SwitchAiming);

namespace {
constexpr const char* kSprintButton = "LeftStickClick";
}  // namespace

void HeliInputJoystick::describe(engine::Fields& f) {
  CommonOnScreenControl::describe(f);
  f("MovementRange", MovementRange)("axesToUse", axesToUse)(
      "horizontalAxisName", horizontalAxisName)("verticalAxisName", verticalAxisName)("AutoSprint",
                                                                                      AutoSprint);
}

engine::RectTransform* HeliInputJoystick::stick() const {
  return getComponent<engine::RectTransform>();
}

void HeliInputJoystick::start() {
  // The pointer position is later subtracted from this point, so a stick with a RectTransform is
  // measured in screen coordinates.
  if (engine::RectTransform* rt = stick())
    m_StartPos = engine::Vector3(ui::UiPlacement::screenPosition(*rt), 0);
  else
    m_StartPos = transform().position();
  m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
  m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
  started_ = true;
  openAxes();
}

void HeliInputJoystick::onEnable() {
  // The first claim waits for start, which decides the axes in use.
  if (started_) openAxes();
}

void HeliInputJoystick::openAxes() {
  const ui::JoystickCore::Opened made =
      core_.open(gameObject().engine(), horizontalAxisName, verticalAxisName, m_UseX, m_UseY);
  // Our own axis only when we made it; otherwise we publish into the one that was there.
  m_HorizontalVirtualAxis = made.horizontal ? core_.horizontal().axis() : nullptr;
  m_VerticalVirtualAxis = made.vertical ? core_.vertical().axis() : nullptr;
}

void HeliInputJoystick::onDisable() {
  core_.close();
}

void HeliInputJoystick::onDrag(engine::PointerEventData& data) {
  const engine::Vector2 start(m_StartPos);
  engine::Vector2 offset{0};
  // Whole pixels only, so a finger resting on the stick does not make the axes flicker.
  if (m_UseX) offset.x = std::trunc(data.position.x - start.x);
  if (m_UseY) offset.y = std::trunc(data.position.y - start.y);
  const float range = static_cast<float>(MovementRange);
  // With a range of 100, a pointer 30.7 right of and 40.2 below the centre truncates to (30, -40),
  // lies inside the circle and is published as (0.3, -0.4).
  offset = ui::JoystickCore::clampToRadius(offset, range);
  const engine::Vector2 placed = start + offset;
  if (engine::RectTransform* rt = stick()) ui::UiPlacement::moveTo(*rt, placed);
  core_.publish(ui::JoystickCore::valueOf(offset, range, 0), true);
  if (AutoSprint && placed.y > 5)
    engine::VirtualInput::setButtonDown(kSprintButton);
  else
    engine::VirtualInput::setButtonUp(kSprintButton);
  isGettingInputForHeli = true;
}

void HeliInputJoystick::onPointerDown(engine::PointerEventData&) {
  // A press without movement already counts as input, which keeps HelicopterController from easing
  // toward its cruise while the finger rests.
  isGettingInputForHeli = true;
}

void HeliInputJoystick::onPointerUp(engine::PointerEventData&) {
  if (engine::RectTransform* rt = stick())
    ui::UiPlacement::moveTo(*rt, engine::Vector2(m_StartPos));
  core_.publish(engine::Vector2{0}, false);
  if (AutoSprint) engine::VirtualInput::setButtonUp(kSprintButton);
  // Cleared on release so that HelicopterController stops reading the axes and starts settling.
  isGettingInputForHeli = false;
}
