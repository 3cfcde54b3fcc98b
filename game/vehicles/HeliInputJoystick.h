#pragma once
// The on-screen stick the helicopter reads in the joystick scheme: the stick moves within a
// circle of MovementRange pixels around where it started and publishes its offset, as a fraction
// of that range, on the virtual axes "Move Horizontal" and "Move Vertical".

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"
#include "kits/ui/CommonOnScreenControl.h"
#include "kits/ui/JoystickCore.h"

namespace engine {
class VirtualAxis;
class RectTransform;
}  // namespace engine

class HeliInputJoystick : public CommonOnScreenControl, public engine::PointerHandler {
 public:
  enum class AxisOption : int32_t { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };
  SKYWAY_ENUM_FRIEND(AxisOption, Both, OnlyHorizontal, OnlyVertical)

  int MovementRange = 100;
  AxisOption axesToUse = AxisOption::Both;
  std::string horizontalAxisName = "Move Horizontal";
  std::string verticalAxisName = "Move Vertical";
  engine::Vector3 m_StartPos{0};  // the stick's screen position before the first frame
  bool m_UseX = false;
  bool m_UseY = false;
  std::shared_ptr<engine::VirtualAxis> m_HorizontalVirtualAxis;
  std::shared_ptr<engine::VirtualAxis> m_VerticalVirtualAxis;
  bool AutoSprint = false;
  bool isGettingInputForHeli = false;

  bool getHelliInput() const { return isGettingInputForHeli; }
  void SwitchAiming(bool) {}

  void describe(engine::Fields& f) override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

  unsigned pointerEvents() const override {
    return engine::kPointerDown | engine::kPointerUp | engine::kBeginDrag | engine::kDrag;
  }
  void onPointerDown(engine::PointerEventData& data) override;
  void onPointerUp(engine::PointerEventData& data) override;
  void onDrag(engine::PointerEventData& data) override;

 private:
  engine::RectTransform* stick() const;
  void openAxes();

  ui::JoystickCore core_;
  bool started_ = false;
};
