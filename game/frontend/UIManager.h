#pragma once
// The main menu's state machine: one state decides which top-level panel shows (main menu,
// settings, exit, rating, more games, privacy policy); it also keeps the cash label, asks new
// players for a rating, opens the outbound links, pays for a rewarded video and starts the game.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/StoreLinks.h"

enum class MainState { main, setting, selection, exit, rate, moreGame, privacyPolicy, SelectionKorm };
SKYWAY_ENUM(MainState, main, setting, selection, exit, rate, moreGame, privacyPolicy, SelectionKorm)

class UIManager : public engine::Component {
 public:
  static constexpr int kContinueVideoReward = 250;

  engine::Ref<engine::GameObject> MainMenuScreen;
  engine::Ref<engine::GameObject> SettingScreen;
  engine::Ref<engine::GameObject> ExitScreen;
  engine::Ref<engine::GameObject> LoadingBar;
  engine::Ref<engine::GameObject> rateUsPopUp;
  engine::Ref<engine::GameObject> moreGamePopUp;
  engine::Ref<engine::GameObject> privacyPolicyPopUp;
  engine::Ref<engine::Button> consent;
  MainState currentState = MainState::main;
  engine::Ref<engine::Text> totalCash;
  bool rateOn = false;  // kept for the scene data; nothing reads it
  StoreLinks links;

  // The engine's first manager that started.
  static inline engine::InstanceRef<UIManager> Instance;

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void OnConsent();
  void rateZ();
  void openMenu(std::string name);
  void backBtnClick();
  void SelectButton();
  void exitYesBtnClick();
  void exitNoBtnClick();
  void rateNoBtnClick();
  void MoreGamesNoBtnClick();
  void PrivacyPolicyNoBtnClick();
  void rateBtnClick();
  void MoreGamesYesBtnClick();
  void PrivacyPolicyYesBtnClick();
  void WatchVideoToContinue();

 private:
  void showInterstitial();
  void showPanels();
};
