/*
 * Starts a background scene load, shows the panel and an advert, and copies the load's progress
 * into the fill image every frame.
 */
#include "game/frontend/UILoading.h"

#include "game/ads/AdsManager.h"

SKYWAY_REGISTER(UILoading).method("LoadScene", &UILoading::LoadScene);

void UILoading::describe(engine::Fields& f) {
  f("img_Loading", img_Loading)("loading", loading);
}

void UILoading::start() {
  if (img_Loading) img_Loading->setFillAmount(0);
}

void UILoading::LoadScene(std::string str) {
  if (loading) loading->setActive(true);
  sync = engine::SceneManager::current().loadSceneAsync(str);
  if (AdsManager* ads = AdsManager::Instance.get(gameObject().engine()))
    ads->ShowInterstitial(false);
}

void UILoading::update() {
  // sync is empty until LoadScene runs. Once the load is done the image keeps its last value.
  if (sync && !sync->isDone() && img_Loading) img_Loading->setFillAmount(sync->progress());
}
