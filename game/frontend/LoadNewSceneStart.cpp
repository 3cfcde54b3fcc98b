#include "game/frontend/LoadNewSceneStart.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/state/MissionNumber.h"

SKYWAY_REGISTER(LoadNewSceneStart).method("GamePlay", &LoadNewSceneStart::GamePlay);

void LoadNewSceneStart::GamePlay() {
  engine::Engine& e = gameObject().engine();
  MissionNumber::currentMissionNumber.get(e) = 0;
  e.sceneManager().loadScene("Gameplay");
}
