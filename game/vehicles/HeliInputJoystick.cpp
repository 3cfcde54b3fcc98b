#include "game/vehicles/HeliInputJoystick.h"

#include <cmath>

#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransform.h"
#include "game/vehicles/UiPlacement.h"

SKYWAY_REGISTER(HeliInputJoystick)
    .base<CommonOnScreenControl>()
    .method("SwitchAiming", &HeliInputJoystick::SwitchAiming);

namespace {
constexpr const char* kSprintButton = "LeftStickClick";

// Publishes through our own axis when we made it, otherwise by name (another control made it).
void publish(const std::shared_ptr<engine::VirtualAxis>& own, const std::string& name, float v) {
  if (own)
    own->update(v);
  else
    engine::VirtualInput::setAxis(name, v);
}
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
  if (engine::RectTransform* rt = stick())
    m_StartPos = engine::Vector3(game::UiPlacement::screenPosition(*rt), 0);
  else
    m_StartPos = transform().position();
  m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
  m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
  if (m_UseX && !engine::VirtualInput::axisExists(horizontalAxisName))
    m_HorizontalVirtualAxis = engine::VirtualInput::registerVirtualAxis(horizontalAxisName);
  if (m_UseY && !engine::VirtualInput::axisExists(verticalAxisName))
    m_VerticalVirtualAxis = engine::VirtualInput::registerVirtualAxis(verticalAxisName);
}

void HeliInputJoystick::onDisable() {
  if (m_UseX) engine::VirtualInput::unRegisterVirtualAxis(horizontalAxisName);
  if (m_UseY) engine::VirtualInput::unRegisterVirtualAxis(verticalAxisName);
}

void HeliInputJoystick::updateVirtualAxes(const engine::Vector2& value) {
  if (m_UseX) publish(m_HorizontalVirtualAxis, horizontalAxisName, value.x);
  if (m_UseY) publish(m_VerticalVirtualAxis, verticalAxisName, value.y);
}

void HeliInputJoystick::onDrag(engine::PointerEventData& data) {
  const engine::Vector2 start(m_StartPos);
  engine::Vector2 offset{0};
  // Whole pixels only, so a finger resting on the stick does not make the axes flicker.
  if (m_UseX) offset.x = std::trunc(data.position.x - start.x);
  if (m_UseY) offset.y = std::trunc(data.position.y - start.y);
  const float range = static_cast<float>(MovementRange);
  const float length = glm::length(offset);
  if (range <= 0)
    offset = engine::Vector2{0};  // a stick that may not move reads as centred
  else if (length > range)
    offset *= range / length;
  const engine::Vector2 placed = start + offset;
  if (engine::RectTransform* rt = stick()) game::UiPlacement::moveTo(*rt, placed);
  updateVirtualAxes(range > 0 ? offset / range : engine::Vector2{0});
  if (AutoSprint && placed.y > 5)
    engine::VirtualInput::setButtonDown(kSprintButton);
  else
    engine::VirtualInput::setButtonUp(kSprintButton);
  isGettingInputForHeli = true;
}

void HeliInputJoystick::onPointerDown(engine::PointerEventData&) {
  isGettingInputForHeli = true;
}

void HeliInputJoystick::onPointerUp(engine::PointerEventData&) {
  if (engine::RectTransform* rt = stick())
    game::UiPlacement::moveTo(*rt, engine::Vector2(m_StartPos));
  // Both axes, used or not, so nothing reads a stale value after the finger is gone.
  publish(m_HorizontalVirtualAxis, horizontalAxisName, 0);
  publish(m_VerticalVirtualAxis, verticalAxisName, 0);
  if (AutoSprint) engine::VirtualInput::setButtonUp(kSprintButton);
  isGettingInputForHeli = false;
}
