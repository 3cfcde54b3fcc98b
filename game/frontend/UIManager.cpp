/*
 * Runs the main menu as a state machine. Button handlers mostly just change currentState, and
 * update() then makes the panels match it on every frame, so handlers need not switch panels
 * themselves. Startup prepares the stored values and, a second later, chooses between the rating
 * dialog and the menu. Adverts are reached through AdsManager and skipped when there is none,
 * while cash lives in the preferences and is read back for the label.
 */
#include "game/frontend/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdsManager.h"
#include "game/state/EventHandlers.h"
#include "game/missions/CustomGameManager.h"
#include "game/state/PreferenceKeys.h"

using engine::Log;
using engine::Prefs;

SKYWAY_REGISTER(UIManager)
    .method("OnConsent", &UIManager::OnConsent)
    .method("rateZ", &UIManager::rateZ)
    .method("openMenu", &UIManager::openMenu)
    .method("backBtnClick", &UIManager::backBtnClick)
    .method("SelectButton", &UIManager::SelectButton)
    .method("exitYesBtnClick", &UIManager::exitYesBtnClick)
    .method("exitNoBtnClick", &UIManager::exitNoBtnClick)
    .method("rateNoBtnClick", &UIManager::rateNoBtnClick)
    .method("MoreGamesNoBtnClick", &UIManager::MoreGamesNoBtnClick)
    .method("PrivacyPolicyNoBtnClick", &UIManager::PrivacyPolicyNoBtnClick)
    .method("rateBtnClick", &UIManager::rateBtnClick)
    .method("MoreGamesYesBtnClick", &UIManager::MoreGamesYesBtnClick)
    .method("PrivacyPolicyYesBtnClick", &UIManager::PrivacyPolicyYesBtnClick)
    .method("WatchVideoToContinue", &UIManager::WatchVideoToContinue);

namespace {

// Panels are optional: an unset reference is skipped, so a scene may leave some of them out.
void setShown(const engine::Ref<engine::GameObject>& panel, bool shown) {
  if (panel) panel->setActive(shown);
}

// An unset panel counts as inactive.
bool isActive(const engine::Ref<engine::GameObject>& panel) {
  return panel && panel->activeSelf();
}

}  // namespace

void UIManager::describe(engine::Fields& f) {
  Component::describe(f);
  f("MainMenuScreen", MainMenuScreen)("SettingScreen", SettingScreen)("ExitScreen", ExitScreen)(
      "LoadingBar", LoadingBar)("rateUsPopUp", rateUsPopUp)("moreGamePopUp", moreGamePopUp)(
      "privacyPolicyPopUp", privacyPolicyPopUp)("consent", consent)("currentState", currentState)(
      "totalCash", totalCash)("rateOn", rateOn)("links", links);
}

void UIManager::awake() {
  if (!consent) return;
  // The listener holds a Ref and tests it at click time instead of capturing a bare this pointer.
  engine::Ref<UIManager> self(this);
  consent->onClick.addListener([self] {
    if (self) self->OnConsent();
  });
}

void UIManager::start() {
  engine::Engine& e = gameObject().engine();
  // The stored flag makes this a one-time step: the first start finds 0, writes 1 and resets the
  // mission number, and later starts leave that number alone.
  if (Prefs::getInt(PreferenceKeys::MissionSet) == 0) {
    Prefs::setInt(PreferenceKeys::MissionSet, 1);
    CustomGameManager::currentMissionNumber.get(e) = 0;
  }
  Instance.claim(*this);
  // The first read creates the starting cash, so the label and the rewards that add to the
  // stored value raw never start from an empty store's 0.
  EventHandlers::getTotalCash();
  // Called by its registered name, so the text must match the entry in the registration above.
  // Until it fires, the menu shows whatever state is already set.
  invoke("rateZ", 1.0f);
}

void UIManager::onDestroy() {
  Instance.release(*this);
}

void UIManager::update() {
  // The label is rewritten from the store every frame, so any change to the stored cash appears
  // without a notification.
  if (totalCash) totalCash->setText("$" + std::to_string(Prefs::getInt(PreferenceKeys::TotalCash)));
  showPanels();
}

// Which panel a state shows. A dialog switches the main menu off on its first frame only: the
// test is made before the dialog is switched on.
void UIManager::showPanels() {
  // The panel is recognised by address (p == &shown), so callers must pass the member itself; a
  // copied Ref would match nothing and every dialog would be hidden.
  auto dialogState = [&](const engine::Ref<engine::GameObject>& shown) {
    if (!isActive(shown)) setShown(MainMenuScreen, false);
    for (const auto* p : {&SettingScreen, &ExitScreen, &rateUsPopUp, &moreGamePopUp,
                          &privacyPolicyPopUp})
      setShown(*p, p == &shown);
  };
  switch (currentState) {
    case MainState::main:
      // Switched on only when it is off, so an active menu is not activated again each frame.
      if (!isActive(MainMenuScreen)) setShown(MainMenuScreen, true);
      for (const auto* p : {&SettingScreen, &ExitScreen, &moreGamePopUp, &rateUsPopUp,
                            &privacyPolicyPopUp})
        setShown(*p, false);
      break;
    case MainState::setting:
      dialogState(SettingScreen);
      break;
    case MainState::exit:
      dialogState(ExitScreen);
      break;
    case MainState::rate:
      dialogState(rateUsPopUp);
      break;
    case MainState::moreGame:
      dialogState(moreGamePopUp);
      break;
    case MainState::privacyPolicy:
      dialogState(privacyPolicyPopUp);
      break;
    // These states leave every panel as the previous state had it.
    case MainState::selection:
    case MainState::SelectionKorm:
      break;
  }
}

void UIManager::OnConsent() {}

// Only rateBtnClick stores the 1 tested here. Declining stores nothing, so the dialog comes back
// the next time this runs.
void UIManager::rateZ() {
  currentState = Prefs::getInt(PreferenceKeys::RateZ) == 1 ? MainState::main : MainState::rate;
}

void UIManager::showInterstitial() {
  if (AdsManager* ads = AdsManager::Instance.get(gameObject().engine()))
    ads->ShowInterstitial(false);
}

// The names are case-sensitive, and an unknown one leaves the state unchanged. Only the settings
// branch also asks for an advert.
void UIManager::openMenu(std::string name) {
  if (name == "Setting") {
    currentState = MainState::setting;
    showInterstitial();
    Log::info("SettingsButtonPressed");
  } else if (name == "PlayerSelection") {
    currentState = MainState::selection;
  } else if (name == "rate") {
    currentState = MainState::rate;
  } else if (name == "moreGames") {
    currentState = MainState::moreGame;
  } else if (name == "privacyPolicy") {
    currentState = MainState::privacyPolicy;
  }
}

// From the main menu, back leads to the exit question, and from there a second press returns to
// the menu. The rating, more-games and privacy dialogs ignore it and close only through their own
// buttons.
void UIManager::backBtnClick() {
  switch (currentState) {
    case MainState::main:
      currentState = MainState::exit;
      showInterstitial();  // skipped when there is no advert manager
      break;
    case MainState::setting:
    case MainState::selection:
    case MainState::exit:
    case MainState::SelectionKorm:
      currentState = MainState::main;
      break;
    case MainState::rate:
    case MainState::moreGame:
    case MainState::privacyPolicy:
      break;
  }
}

// The loading bar is switched on before the scene load is requested, because this menu may go away
// with its scene.
void UIManager::SelectButton() {
  setShown(LoadingBar, true);
  showInterstitial();
  gameObject().engine().sceneManager().loadScene("gameplay");
}

void UIManager::exitYesBtnClick() {
  engine::Application::quit(gameObject().engine());
}

void UIManager::exitNoBtnClick() {
  currentState = MainState::main;
}

void UIManager::rateNoBtnClick() {
  currentState = MainState::main;
}

void UIManager::MoreGamesNoBtnClick() {
  currentState = MainState::main;
}

void UIManager::PrivacyPolicyNoBtnClick() {
  currentState = MainState::main;
}

// The answer is stored before the link opens and whatever open() returns, so a refused link still
// counts as rated.
void UIManager::rateBtnClick() {
  Prefs::setInt(PreferenceKeys::RateZ, 1);
  currentState = MainState::main;
  StoreLinks::open(links.appDetails(engine::Application::identifier()));
}

void UIManager::MoreGamesYesBtnClick() {
  StoreLinks::open(links.developerPage());
  currentState = MainState::main;
}

void UIManager::PrivacyPolicyYesBtnClick() {
  StoreLinks::open(links.privacyPolicyAddress);
  currentState = MainState::main;
}

void UIManager::WatchVideoToContinue() {
  AdsManager* ads = AdsManager::Instance.get(gameObject().engine());
  // Without a manager or a ready video nothing happens. The reward is added inside the callback,
  // so it is paid only if the advert manager calls it.
  if (!ads || !ads->HasRewardedVideo()) return;
  // Through the hub, so the stored cash counts from the starting amount and the menu's labels
  // hear of the reward.
  ads->ShowRewardedAd([] { EventHandlers::updateCash(kContinueVideoReward); });
}
