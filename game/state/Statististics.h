#pragma once
// The statistics screen: cash, selected character, play time and kill counts, kept current by
// the statistics hub's events while the screen is enabled.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/state/UIBaseScreen.h"

class Statististics : public UIBaseScreen {
 public:
  bool isStatMenu = false;
  engine::Ref<engine::Text> SelectedPlayerNameTxt;
  engine::Ref<engine::Text> PlayerCashTxt;
  engine::Ref<engine::Text> TotalKills_CiviliansTxt;
  engine::Ref<engine::Text> TotalKills_GangstersTxt;
  engine::Ref<engine::Text> GameplayTimerTxt;
  bool isReady = true;
  std::string TextInfo;

  void describe(engine::Fields& f) override;
  void start() override;

  void UpdateAllData();
  void SwitchToggleStats();
  void SwitchToggle();

  void PlayerCashUpdated(int PlayerCash) override;
  void PlayerInfo(std::string PlayerName) override;
  void PlayerGameTime(float GameTime) override;
  void CiviliansKills(int CivilianKills) override;
  void GangsterKills(int GangsterKills) override;
};
