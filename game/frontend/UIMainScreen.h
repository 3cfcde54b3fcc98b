#pragma once
// The legacy main screen: six buttons with empty handlers and the cash as a plain number.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class UIMainScreen : public engine::Component {
 public:
  engine::Ref<engine::Button> btn_SettingScreen;
  engine::Ref<engine::Button> btn_StaticsScreen;
  engine::Ref<engine::Button> btn_ShopScreen;
  engine::Ref<engine::Button> btn_FreeCash;
  engine::Ref<engine::Button> btn_Next;
  engine::Ref<engine::Button> btn_Back;
  engine::Ref<engine::Text> txt_TotalCash;

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;

  void OnSettingScreen();
  void OnStaticsScreen();
  void OnShopScreen();
  void OnFreeCash();
  void OnNext();
  void OnBack();
};
