/*
 * Ties six buttons to their handlers on awake, then writes the stored cash into a label on start.
 * The handlers are empty, so the label is the only thing this screen changes by itself.
 */
#include "game/frontend/UIMainScreen.h"

#include "game/frontend/ScreenButtons.h"
#include "game/state/GameConfiguration.h"

SKYWAY_REGISTER(UIMainScreen)
    .method("OnSettingScreen", &UIMainScreen::OnSettingScreen)
    .method("OnStaticsScreen", &UIMainScreen::OnStaticsScreen)
    .method("OnShopScreen", &UIMainScreen::OnShopScreen)
    .method("OnFreeCash", &UIMainScreen::OnFreeCash)
    .method("OnNext", &UIMainScreen::OnNext)
    .method("OnBack", &UIMainScreen::OnBack);

// The strings are the keys for the fields, so changing one breaks the match with data saved under
// the old key.
void UIMainScreen::describe(engine::Fields& f) {
  Component::describe(f);
  f("btn_SettingScreen", btn_SettingScreen)("btn_StaticsScreen", btn_StaticsScreen)(
      "btn_ShopScreen", btn_ShopScreen)("btn_FreeCash", btn_FreeCash)("btn_Next", btn_Next)(
      "btn_Back", btn_Back)("txt_TotalCash", txt_TotalCash);
}

void UIMainScreen::awake() {
  ScreenButtons::bind(*this, btn_SettingScreen, &UIMainScreen::OnSettingScreen);
  ScreenButtons::bind(*this, btn_StaticsScreen, &UIMainScreen::OnStaticsScreen);
  ScreenButtons::bind(*this, btn_ShopScreen, &UIMainScreen::OnShopScreen);
  ScreenButtons::bind(*this, btn_FreeCash, &UIMainScreen::OnFreeCash);
  ScreenButtons::bind(*this, btn_Next, &UIMainScreen::OnNext);
  ScreenButtons::bind(*this, btn_Back, &UIMainScreen::OnBack);
}

// The cash is read once, so a later change to the stored value does not reach this label. Without
// a label the store is not read at all.
void UIMainScreen::start() {
  if (txt_TotalCash)
    txt_TotalCash->setText(
        std::to_string(GameConfiguration::GetIntegerPrefsValue(GameConfiguration::gameCashKey)));
}

// The handlers stay defined although empty, because both the registration and awake() take their
// addresses.
void UIMainScreen::OnSettingScreen() {}
void UIMainScreen::OnStaticsScreen() {}
void UIMainScreen::OnShopScreen() {}
void UIMainScreen::OnFreeCash() {}
void UIMainScreen::OnNext() {}
void UIMainScreen::OnBack() {}
