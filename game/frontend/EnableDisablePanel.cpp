/*
 * Fades the image once, in start, and arms a hide timer on each enable, as long as that fade.
 */
#include "game/frontend/EnableDisablePanel.h"

#include "engine/ui/Image.h"

SKYWAY_REGISTER(EnableDisablePanel).method("Hide", &EnableDisablePanel::Hide);

void EnableDisablePanel::start() {
  if (auto* image = getComponent<engine::Image>()) image->crossFadeAlpha(0.1f, 1.5f, false);
}

void EnableDisablePanel::onEnable() {
  invoke("Hide", 1.5f);
}

void EnableDisablePanel::Hide() {
  gameObject().setActive(false);
}
