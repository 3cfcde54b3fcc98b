#pragma once
// The objective text of the current mission: its message once a mission is accepted, a
// reminder to get one before that, and the mission's reward.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionLookup.h"

class ShowObjective : public engine::Component {
 public:
  static constexpr const char* kNoMission =
      "You Don't Have Any Mission. Read/Get Mission Objective.";

  std::vector<std::string> message;  // by mission number
  engine::Ref<engine::Text> rewardText;
  std::string currentWord;
  float letterPause = 0;
  engine::Ref<engine::Text> myText;
  int i = 0;

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void update() override;

 private:
  missions::OnceLog log_;
};
