#pragma once
// Starts the gameplay scene directly, from the first mission.

#include "engine/core/Component.h"

class LoadNewSceneStart : public engine::Component {
 public:
  void GamePlay();
};
