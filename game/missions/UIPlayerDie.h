#pragma once
// The player-down screen: a countdown to decide within, a video for cash while it runs, the
// pay-cash panel after it ran out, and a recover message typed one letter per frame.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class UIPlayerDie : public engine::Component {
 public:
  float timeToPay = 5;
  float timer = 0;  // not read
  engine::Ref<engine::Text> TimeTxt;
  engine::Ref<engine::Text> descriptionTxt;
  engine::Ref<engine::Text> fineTxt;
  engine::Ref<engine::Button> PayFineBtn;
  engine::Ref<engine::Button> WatchVideoBtn;
  engine::Ref<engine::GameObject> PayCashPanel;
  engine::Ref<engine::GameObject> WatchVideoPanel;
  bool timesUp = false;
  int fine = 0;
  std::string des;

  void SetAttributes(const std::string& recoverMsg, int fine);
  void OnWatchVideo();
  void OnPayingFee() {}

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
};
