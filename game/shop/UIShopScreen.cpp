/*
 * Registers the screen and describes its two button references.
 */
#include "game/shop/UIShopScreen.h"

SKYWAY_REGISTER(UIShopScreen);

void UIShopScreen::describe(engine::Fields& f) {
  Component::describe(f);
  f("btn_", btn_)("btn_Back", btn_Back);
}
