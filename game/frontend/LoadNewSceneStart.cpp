#include "game/frontend/LoadNewSceneStart.h"

#include "engine/core/SceneManager.h"
#include "game/state/MissionNumber.h"

SKYWAY_REGISTER(LoadNewSceneStart).method("GamePlay", &LoadNewSceneStart::GamePlay);

void LoadNewSceneStart::GamePlay() {
  MissionNumber::currentMissionNumber = 0;
  engine::SceneManager::current().loadScene("Gameplay");
}
