#pragma once
// The title screen: cycles the splash pictures with a fade, shows the selected character and the
// cash, and binds its own buttons to the base screen's operations.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/UIBaseScreen.h"

class MainMenu : public UIBaseScreen {
 public:
  bool isMainMenu = false;
  std::vector<std::string> MainScreens;  // splash pictures, shown in turn
  engine::Ref<engine::Image> MainScreen;
  float timeToStay = 10;
  float timeOfFade = 0.2f;
  bool _playScreens = false;
  engine::Ref<engine::Text> SelectedPlayerNameTxt;
  engine::Ref<engine::Text> PlayerCashTxt;
  engine::Ref<engine::Button> WatchVideoBtn;
  engine::Ref<engine::Button> SocializeBtn;
  engine::Ref<engine::Button> PlayBtn;
  engine::Ref<engine::Button> exitBtn;
  engine::Ref<engine::Button> cashBtn;
  bool isReady = true;
  std::string TextInfo;
  int indexOfScreen = 0;
  float timerScreen = 0;
  float timerFade = 0;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

  void PlayerCashUpdated(int PlayerCash) override;
  void PlayerInfo(std::string PlayerName) override;

  void SwitchToggleMainMenu();
  void SwitchToggle();
  void OpenCashPanel();
};
