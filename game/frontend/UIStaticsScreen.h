#pragma once
// The legacy statistics screen: the selected player's name and the cash, read through
// GameConfiguration once before the first frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class UIStaticsScreen : public engine::Component {
 public:
  engine::Ref<engine::Button> btn_Back;
  engine::Ref<engine::Text> txt_PlayerName;
  engine::Ref<engine::Text> txt_TotalCash;
  engine::Ref<engine::Text> txt_TotalGamePlayTime;  // not written

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;

  void OnBack();
};
