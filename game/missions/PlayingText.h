#pragma once
// The current mission's objective, typed out with a pause before each letter every time the
// panel is shown, with the mission's reward beside it. The typed text is kept across showings,
// so a second showing types the message again after the first copy.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionLookup.h"

class PlayingText : public engine::Component {
 public:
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
