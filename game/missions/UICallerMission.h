#pragma once
// The phone conversation before a mission: a random caller line typed out letter by letter,
// then a random answer of the player's, with yes and no buttons that close the call.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionLookup.h"

class UICallerMission : public engine::Component {
 public:
  static constexpr float kLetterPause = 0.0001f;  // in practice one letter per frame

  std::vector<std::string> callerMessages;
  std::vector<std::string> playerMessages;
  engine::Ref<engine::Text> playerMsg;
  engine::Ref<engine::Text> callerMsg;
  engine::Ref<engine::Button> yesBtn;
  engine::Ref<engine::Button> noBtn;

  void OnYesPress();
  void OnNoPress();

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void onDisable() override;

 private:
  const std::string* pick(const std::vector<std::string>& list, const char* what);
  void type(const engine::Ref<engine::Text>& target, const std::string& message, bool thenPlayer);
  void hideCall();

  missions::OnceLog log_;
};
