/*
 * Turns pointer presses on a HUD image into presses of a claimed virtual button, with the image's
 * tint following along. The claim lasts from onEnable to onDisable.
 */
#include "kits/ui/OnScreenButton.h"

#include "engine/ui/Image.h"

SKYWAY_REGISTER_AS(ui::OnScreenButton, "OnScreenButton").base<CommonOnScreenControl>();

namespace ui {

void OnScreenButton::describe(engine::Fields& f) {
  CommonOnScreenControl::describe(f);
  f("buttonName", buttonName)("pressedTint", pressedTint);
}

void OnScreenButton::onEnable() {
  claim_.claim(gameObject().engine(), buttonName);
}

void OnScreenButton::onDisable() {
  // Restores the image's colour, since the pointer-up may not come once the control is off.
  tint(false);
  claim_.release();
}

void OnScreenButton::onPointerDown(engine::PointerEventData&) {
  claim_.press();
  tint(true);
}

void OnScreenButton::onPointerUp(engine::PointerEventData&) {
  claim_.unpress();
  tint(false);
}

void OnScreenButton::tint(bool pressed) {
  engine::Image* image = getComponent<engine::Image>();
  // Skipping repeats protects restColor_: a second press would save the tinted colour as the
  // resting one, taking 1.0 to 0.7 and then 0.49.
  if (!image || pressed == tinted_) return;
  if (pressed) {
    restColor_ = image->color;
    image->color = {restColor_.r * pressedTint.r, restColor_.g * pressedTint.g,
                    restColor_.b * pressedTint.b, restColor_.a * pressedTint.a};
  } else {
    image->color = restColor_;
  }
  tinted_ = pressed;
}

}  // namespace ui
