#include "game/frontend/SceneLoading.h"

#include <cmath>

#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"

// Scene data binds buttons by operation name, so the index form gets a name of its own.
SKYWAY_REGISTER(SceneLoading)
    .method("OpenScene", static_cast<void (SceneLoading::*)(std::string)>(&SceneLoading::OpenScene))
    .method("OpenSceneID", static_cast<void (SceneLoading::*)(int)>(&SceneLoading::OpenScene));

void SceneLoading::describe(engine::Fields& f) {
  f("percentage", percentage)("fillerAmount", fillerAmount)("PercentageTxt", PercentageTxt)(
      "BarFiller", BarFiller)("ShowAds", ShowAds)("isLoadingScene", isLoadingScene);
}

std::string SceneLoading::percentText(float percent) {
  // Whole percent with halves to the even neighbour, as the engine's rounding does.
  const int whole = static_cast<int>(std::nearbyint(percent));
  return engine::TextFormat::pattern(static_cast<double>(whole), "00") + "%";
}

void SceneLoading::onEnable() {
  // A loader opened from the pause screen must not inherit the paused time scale.
  engine::Time::setTimeScale(1);
  percentage = 0;
  fillerAmount = 0;
  if (PercentageTxt) PercentageTxt->setText(percentText(0));
  if (BarFiller) BarFiller->setFillAmount(0);
}

void SceneLoading::OpenScene(std::string SceneName) {
  AsyncLoading = engine::SceneManager::current().loadSceneAsync(SceneName);
  started();
}

void SceneLoading::OpenScene(int SceneID) {
  AsyncLoading = engine::SceneManager::current().loadSceneAsync(SceneID);
  started();
}

void SceneLoading::started() {
  if (AsyncLoading) isLoadingScene = true;
}

void SceneLoading::update() {
  if (!isLoadingScene || !AsyncLoading || AsyncLoading->isDone()) return;
  const float progress = AsyncLoading->progress();
  fillerAmount = progress;
  percentage = progress * 100;
  if (BarFiller) BarFiller->setFillAmount(progress);
  if (PercentageTxt) PercentageTxt->setText(percentText(percentage));
}
