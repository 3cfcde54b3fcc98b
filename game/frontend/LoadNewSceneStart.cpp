/*
 * Sets the current mission number to zero before it asks for the Gameplay scene, so code reading
 * that number afterwards sees mission zero.
 */
#include "game/frontend/LoadNewSceneStart.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/missions/CustomGameManager.h"

SKYWAY_REGISTER(LoadNewSceneStart).method("GamePlay", &LoadNewSceneStart::GamePlay);

void LoadNewSceneStart::GamePlay() {
  engine::Engine& e = gameObject().engine();
  CustomGameManager::currentMissionNumber.get(e) = 0;
  e.sceneManager().loadScene("Gameplay");
}
