#pragma once
// An on-screen joystick in canvas coordinates whose base can jump to the finger and follow it:
// the stick's offset from its centre, as a fraction of MovementRange, is published on the
// virtual axes named by HorizontalAxisName and VerticalAxisName.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "kits/ui/CommonOnScreenControl.h"
#include "kits/ui/JoystickCore.h"
#include "game/vehicles/ControlMovementDirection.h"

namespace engine {
class Camera;
class Image;
class RectTransform;
class VirtualAxis;
}  // namespace engine

namespace TarnHeli {

class HelicopterJoystick : public CommonOnScreenControl, public engine::PointerHandler {
 public:
  // Our canvases are screen space, so the camera does not change where a touch lands; it is
  // kept for scenes that name one.
  engine::Ref<engine::Camera> CurrentEventCamera;
  float MovementRange = 50;
  std::string HorizontalAxisName = "Horizontal";
  std::string VerticalAxisName = "Vertical";
  bool HideOnRelease = false;
  bool MoveBase = true;
  bool SnapsToFinger = true;
  ControlMovementDirection JoystickMoveAxis = ControlMovementDirection::Both;
  engine::Ref<engine::Image> JoystickBase;
  engine::Ref<engine::Image> Stick;
  engine::Ref<engine::RectTransform> TouchZone;

  engine::Vector2 _initialStickPosition{0};
  engine::Vector2 _intermediateStickPosition{0};
  engine::Vector2 _initialBasePosition{0};
  engine::Ref<engine::RectTransform> _baseTransform;
  engine::Ref<engine::RectTransform> _stickTransform;
  float _oneOverMovementRange = 0;
  std::shared_ptr<engine::VirtualAxis> HorizintalAxis;
  std::shared_ptr<engine::VirtualAxis> VerticalAxis;
  bool isControlled = false;

  bool getHelliInput() const { return isControlled; }
  void Hide(bool isHidden);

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
  void publish(float horizontal, float vertical, bool engaged);

  ui::JoystickCore core_;
};

}  // namespace TarnHeli
