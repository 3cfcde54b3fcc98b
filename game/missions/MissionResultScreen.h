#pragma once
// What the completed and failed screens share: the objective, the amount and a description
// typed out one letter per frame, after which the accept button appears and closes the screen.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class MissionResultScreen : public engine::Component {
 public:
  engine::Ref<engine::Text> objTxt;
  engine::Ref<engine::Text> descriptionTxt;
  engine::Ref<engine::Text> rewardTxt;
  engine::Ref<engine::Button> AcceptBtn;
  std::string des;
  int reward = 0;

  void SetScreenAttributes(const std::string& missionObj, const std::string& description,
                           int rewards);
  void OnAcceptReward();

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void onDisable() override;

 protected:
  // Called when the screen is shown, after its button is bound.
  virtual void shown() = 0;

 private:
  void typeDescription(const std::string& text);
};
