#pragma once
// The on-foot movement stick of the HUD: a base and a knob inside a touch zone. The knob follows
// the finger up to movementRange canvas units from the base centre; its offset, past a radial
// dead zone, goes out on two named virtual axes ("Horizontal" and "Vertical" by default, the
// names a keyboard drives too). With `floating` the base first jumps to where the finger lands.
// The component sits on the touch zone (a raycast-target image); base and knob share a parent.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "kits/ui/CommonOnScreenControl.h"
#include "kits/ui/JoystickCore.h"

namespace engine {
class RectTransform;
}

namespace ui {

class OnScreenJoystick : public CommonOnScreenControl, public engine::PointerHandler {
 public:
  std::string horizontalAxisName = "Horizontal";
  std::string verticalAxisName = "Vertical";
  float movementRange = 70;  // canvas units from the base centre to the rim
  float deadZone = 0.12f;    // fraction of the range that reads as centred
  bool floating = true;
  engine::Ref<engine::RectTransform> base;
  engine::Ref<engine::RectTransform> stick;

  // The value last published (each component in [-1, 1], length at most 1).
  engine::Vector2 value() const { return value_; }
  bool isHeld() const { return held_; }

  void describe(engine::Fields& f) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  unsigned pointerEvents() const override {
    return engine::kPointerDown | engine::kPointerUp | engine::kBeginDrag | engine::kDrag;
  }
  void onPointerDown(engine::PointerEventData& data) override;
  void onPointerUp(engine::PointerEventData& data) override;
  void onDrag(engine::PointerEventData& data) override;

 private:
  void rest();

  JoystickCore core_;
  engine::Vector2 baseRest_{0}, stickRest_{0};
  engine::Vector2 centre_{0};  // the knob's anchored position with the stick centred
  engine::Vector2 value_{0};
  bool held_ = false;
};

}  // namespace ui
