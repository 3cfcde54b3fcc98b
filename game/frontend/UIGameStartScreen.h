#pragma once
// The legacy start screen: three buttons with empty handlers.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class UIGameStartScreen : public engine::Component {
 public:
  engine::Ref<engine::Button> btn_StartGame;
  engine::Ref<engine::Button> btn_QuitGame;
  engine::Ref<engine::Button> btn_MoreGame;

  void describe(engine::Fields& f) override;
  void awake() override;

  void OnStartGame();
  void OnQuitGame();
  void OnMoreGames();
};
