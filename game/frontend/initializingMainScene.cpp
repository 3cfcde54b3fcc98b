/*
 * Waits two seconds after starting, then loads the scene named in its settings.
 */
#include "game/frontend/initializingMainScene.h"

#include "engine/core/SceneManager.h"

SKYWAY_REGISTER(initializingMainScene).method("LoadNewScene", &initializingMainScene::LoadNewScene);

void initializingMainScene::describe(engine::Fields& f) {
  f("SceneName", SceneName);
}

void initializingMainScene::start() {
  // The text must match the method name registered above.
  invoke("LoadNewScene", 2.0f);
}

void initializingMainScene::LoadNewScene() {
  engine::SceneManager::current().loadScene(SceneName);
}
