#pragma once
// A HUD button that holds a named virtual button while a finger is on it, so game code reads it
// like a key ("Fire1", "Jump", "Crouch", ...). The object's image is tinted while pressed.
// Disabling the button (or its panel) while pressed releases the press.

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"
#include "kits/ui/CommonOnScreenControl.h"
#include "kits/ui/VirtualButtonClaim.h"

namespace ui {

class OnScreenButton : public CommonOnScreenControl, public engine::PointerHandler {
 public:
  // The names the HUD uses; a scene may give any other.
  static constexpr const char* kFire = "Fire1";
  static constexpr const char* kJump = "Jump";
  static constexpr const char* kCrouch = "Crouch";
  static constexpr const char* kSprint = "Sprint";
  static constexpr const char* kAction = "Action";
  static constexpr const char* kSwitchWeapon = "SwitchWeapon";

  std::string buttonName = kFire;
  engine::Color pressedTint{0.7f, 0.7f, 0.7f, 1.0f};  // multiplies the image colour

  bool isPressed() const { return claim_.held(); }

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  unsigned pointerEvents() const override { return engine::kPointerDown | engine::kPointerUp; }
  void onPointerDown(engine::PointerEventData& data) override;
  void onPointerUp(engine::PointerEventData& data) override;

 private:
  void tint(bool pressed);

  VirtualButtonClaim claim_;
  engine::Color restColor_{1, 1, 1, 1};
  bool tinted_ = false;
};

}  // namespace ui
