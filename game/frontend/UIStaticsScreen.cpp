/*
 * Fills the name and cash labels from the stored settings on start, and ties the back button to an
 * empty handler on awake.
 */
#include "game/frontend/UIStaticsScreen.h"

#include "game/frontend/ScreenButtons.h"
#include "game/state/GameConfiguration.h"

SKYWAY_REGISTER(UIStaticsScreen).method("OnBack", &UIStaticsScreen::OnBack);

void UIStaticsScreen::describe(engine::Fields& f) {
  Component::describe(f);
  f("btn_Back", btn_Back)("txt_PlayerName", txt_PlayerName)("txt_TotalCash", txt_TotalCash)(
      "txt_TotalGamePlayTime", txt_TotalGamePlayTime);
}

void UIStaticsScreen::awake() {
  ScreenButtons::bind(*this, btn_Back, &UIStaticsScreen::OnBack);
}

void UIStaticsScreen::start() {
  // Each label is tested separately, so a scene that lacks one still gets the other filled.
  if (txt_PlayerName)
    txt_PlayerName->setText(
        GameConfiguration::GetStringPrefsValue(GameConfiguration::gameSelectedPlayerKey));
  if (txt_TotalCash)
    txt_TotalCash->setText(
        std::to_string(GameConfiguration::GetIntegerPrefsValue(GameConfiguration::gameCashKey)));
}

void UIStaticsScreen::OnBack() {}
