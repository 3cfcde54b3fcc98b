#pragma once
// The pause screen: a resume-or-leave dialog and the look-sensitivity slider. Hiding it by any
// means sets the time scale back to 1.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class UIPauseGame : public engine::Component {
 public:
  engine::Ref<engine::Button> NoBtn;
  engine::Ref<engine::Button> YesBtn;
  engine::Ref<engine::Text> TitleTxt;
  engine::Ref<engine::Text> DescriptionTxt;
  engine::Ref<engine::Slider> SensSlider;
  engine::Ref<engine::Text> SensTxt;
  float SensValue = 1;

  void LeaveThisMission();
  void GoToMainMenu();
  void ClosePanel();
  void UpdateSensTxt(float Value);

  void describe(engine::Fields& f) override;
  void onDisable() override;
};
