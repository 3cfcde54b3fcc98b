/*
 * A button press swaps the panels and starts a routine that polls the background load once a
 * frame, copying its progress into the bar.
 */
#include "game/frontend/LoadingBar.h"

#include "engine/core/SceneManager.h"

SKYWAY_REGISTER(LoadingBar).method("ContinueBtnPressed", &LoadingBar::ContinueBtnPressed);

void LoadingBar::describe(engine::Fields& f) {
  f("value", value)("loadingSlider", loadingSlider)("ContinueBtn", ContinueBtn)(
      "ProgressBarPanel", ProgressBarPanel)("SceneName", SceneName);
}

void LoadingBar::ContinueBtnPressed() {
  if (ContinueBtn) ContinueBtn->setActive(false);
  if (ProgressBarPanel) ProgressBarPanel->setActive(true);
  startRoutine(LoadAsynchronously(SceneName));
}

// The name is taken by value because the routine outlives the call that started it.
engine::Routine LoadingBar::LoadAsynchronously(std::string sceneName) {
  co_await engine::WaitForSeconds(0.1f);
  std::shared_ptr<engine::AsyncOperation> op =
      engine::SceneManager::current().loadSceneAsync(sceneName);
  // Without an operation there is nothing to poll, so the routine ends here.
  if (!op) co_return;
  while (!op->isDone()) {
    if (loadingSlider) loadingSlider->setFillAmount(op->progress());
    co_await engine::NextFrame();
  }
}
