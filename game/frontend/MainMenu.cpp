/*
 * Runs a slideshow from two timers and keeps two labels in step with the player's cash and chosen
 * character. start() wires the buttons and fills the labels through the same overrides that take
 * later values. update() then alternates between a stay phase, counted by timerScreen, and a fade
 * phase, counted by timerFade, and changes the picture when the fade ends. The slideshow does
 * nothing until _playScreens is set.
 */
#include "game/frontend/MainMenu.h"

#include "engine/core/Time.h"
#include "game/frontend/ScreenButtons.h"
#include "game/state/EventHandlers.h"

SKYWAY_REGISTER(MainMenu)
    .base<UIBaseScreen>()
    .method("SwitchToggleMainMenu", &MainMenu::SwitchToggleMainMenu)
    .method("SwitchToggle", &MainMenu::SwitchToggle)
    .method("OpenCashPanel", &MainMenu::OpenCashPanel);

void MainMenu::describe(engine::Fields& f) {
  UIBaseScreen::describe(f);
  f("isMainMenu", isMainMenu)("MainScreens", MainScreens)("MainScreen", MainScreen)(
      "timeToStay", timeToStay)("timeOfFade", timeOfFade)("_playScreens", _playScreens)(
      "SelectedPlayerNameTxt", SelectedPlayerNameTxt)("PlayerCashTxt", PlayerCashTxt)(
      "WatchVideoBtn", WatchVideoBtn)("SocializeBtn", SocializeBtn)("PlayBtn", PlayBtn)(
      "exitBtn", exitBtn)("cashBtn", cashBtn)("isReady", isReady)("TextInfo", TextInfo)(
      "indexOfScreen", indexOfScreen)("timerScreen", timerScreen)("timerFade", timerFade);
}

// Replaces the base screen's start: the title screen binds its buttons instead. The exit button
// keeps the scene's wiring.
void MainMenu::start() {
  ScreenButtons::rebind<MainMenu>(*this, WatchVideoBtn, &MainMenu::WatchVideo);
  ScreenButtons::rebind<MainMenu>(*this, SocializeBtn, &MainMenu::ShareGame);
  ScreenButtons::rebind<MainMenu>(*this, PlayBtn, &MainMenu::PlayGame);
  // A null operation only clears the listeners added by code, so this button gets no action from
  // here.
  ScreenButtons::rebind<MainMenu>(*this, cashBtn, nullptr);
  // The labels show the current values from the start, not only after the first change.
  PlayerCashUpdated(EventHandlers::getTotalCash());
  PlayerInfo(EventHandlers::getPlayerSelected());
}

// With the defaults of 10 s and 0.2 s, the picture fades in and stays until timerScreen reaches
// 10, then fades out until timerFade reaches 0.2, so it changes about every 10.2 s.
void MainMenu::update() {
  if (!_playScreens) return;
  const float dt = engine::Time::deltaTime();
  timerScreen += dt;
  if (timerScreen < timeToStay) {
    if (MainScreen) MainScreen->crossFadeAlpha(1, timeOfFade, false);
    return;
  }
  timerFade += dt;
  if (MainScreen) MainScreen->crossFadeAlpha(0, timeOfFade, false);
  if (timerFade >= timeOfFade) {
    // Both timers restart before the empty check, so the fading cycle goes on even with no
    // pictures to show.
    timerScreen = 0;
    timerFade = 0;
    if (MainScreens.empty()) return;
    // The index is also a scene field and may arrive out of range, so it is brought back to 0
    // before it is used.
    if (indexOfScreen < 0 || indexOfScreen >= static_cast<int>(MainScreens.size()))
      indexOfScreen = 0;
    // The swap comes at the end of the fade-out; the next frame is back in the stay phase and
    // fades the new picture in.
    if (MainScreen) MainScreen->overrideSprite = MainScreens[static_cast<size_t>(indexOfScreen)];
    indexOfScreen += 1;
    if (indexOfScreen >= static_cast<int>(MainScreens.size())) indexOfScreen = 0;
  }
}

void MainMenu::PlayerCashUpdated(int PlayerCash) {
  if (PlayerCashTxt) PlayerCashTxt->setText("$ " + std::to_string(PlayerCash));
}

void MainMenu::PlayerInfo(std::string PlayerName) {
  if (SelectedPlayerNameTxt) SelectedPlayerNameTxt->setText(std::move(PlayerName));
}

void MainMenu::SwitchToggleMainMenu() {
  isMainMenu = !isMainMenu;
}

void MainMenu::SwitchToggle() {
  isReady = !isReady;
}

void MainMenu::OpenCashPanel() {}
