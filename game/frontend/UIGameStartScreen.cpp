/*
 * Ties three buttons to their handlers when the component awakes; the handlers do nothing yet, so
 * a press has no effect here.
 */
#include "game/frontend/UIGameStartScreen.h"

#include "game/frontend/ScreenButtons.h"

// These names are how a handler is found by text, so renaming a method means checking whatever
// refers to it by name.
SKYWAY_REGISTER(UIGameStartScreen)
    .method("OnStartGame", &UIGameStartScreen::OnStartGame)
    .method("OnQuitGame", &UIGameStartScreen::OnQuitGame)
    .method("OnMoreGames", &UIGameStartScreen::OnMoreGames);

void UIGameStartScreen::describe(engine::Fields& f) {
  Component::describe(f);
  f("btn_StartGame", btn_StartGame)("btn_QuitGame", btn_QuitGame)("btn_MoreGame", btn_MoreGame);
}

void UIGameStartScreen::awake() {
  ScreenButtons::bind(*this, btn_StartGame, &UIGameStartScreen::OnStartGame);
  ScreenButtons::bind(*this, btn_QuitGame, &UIGameStartScreen::OnQuitGame);
  ScreenButtons::bind(*this, btn_MoreGame, &UIGameStartScreen::OnMoreGames);
}

void UIGameStartScreen::OnStartGame() {}
void UIGameStartScreen::OnQuitGame() {}
void UIGameStartScreen::OnMoreGames() {}
