#pragma once
// A typewriter text for the first message, started once before the first frame with the
// scene's letter pause.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionLookup.h"

class playingTextUpdated : public engine::Component {
 public:
  std::vector<std::string> message;
  std::string currentWord;
  float letterPause = 0;
  engine::Ref<engine::Text> myText;
  int i = 0;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

 private:
  missions::OnceLog log_;
};
