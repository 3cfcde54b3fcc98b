/*
 * Supplies menu tests with an engine, the advert service and three scenes that can be switched to
 * without files. SetUp prepares only these; a test calls addManager or addAds itself for the
 * components it needs, then moves time with engine steps or seconds(). The object pointers stay
 * null until addManager fills them.
 */
#pragma once
// A main-menu scene built in code: the state machine with its panels, an optional advert
// manager on a simulated network that answers quickly, and a clock driven in fixed frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/UIManager.h"
#include "kits/ads/AdSdk.h"

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  // Returns a blank prepared scene and adds nothing to it, so a scene switch can complete with no
  // scene data on disk.
  struct EmptyBuilder : engine::SceneBuilder {
    std::unique_ptr<engine::PreparedScene> prepare(const std::string&, std::atomic<float>&,
                                                   std::string&) override {
      return std::make_unique<engine::PreparedScene>();
    }
    void build(engine::Scene&, engine::PreparedScene&) override {}
  };

  void SetUp() override {
    ::unsetenv("SKYWAY_ADS_APP_KEY");
    engine.addService<ads::AdSdk>();
    engine.sceneManager().setBuildList({{0, "Splash"}, {1, "MainMenuOlvy"}, {2, "gameplay"}});
    engine.sceneManager().setBuilder(std::make_shared<EmptyBuilder>());
  }

  // The advert manager with videos and interstitials that load within a few frames.
  AdsManager* addAds() {
    ads::AdSdk& sdk = engine.service<ads::AdSdk>();
    // Equal bounds make the latency a fixed 0.1 s, which is five frames of kFrame.
    for (ads::AdUnitSettings* u : {&sdk.settings().rewardedVideo, &sdk.settings().interstitial})
      u->latencyMin = u->latencyMax = 0.1f;
    sdk.settings().rewardedReloadSeconds = 0.2f;
    sdk.settings().autoCloseSeconds = 0.5f;
    // Success and failure both add one, so the counter tells how many show attempts ended, not how
    // many adverts were seen.
    sdk.interstitialShowSucceeded.subscribe([this] { ++interstitials; });
    sdk.interstitialShowFailed.subscribe([this](const ads::AdError&) { ++interstitials; });
    return engine::GameObject::create("AdsManager")->addComponent<AdsManager>([](AdsManager& m) {
      m.AppKey = "test-key";
      m.surviveSceneLoads = false;
    });
  }

  engine::GameObject* panel(const char* name, bool active = false) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->setActive(active);
    return g;
  }

  UIManager* addManager() {
    mainMenu = panel("MainMenu", true);
    settings = panel("Settings");
    exitDialog = panel("Exit");
    loading = panel("Loading");
    rate = panel("Rate");
    more = panel("More");
    privacy = panel("Privacy");
    cashLabel = engine::GameObject::create("Cash")->addComponent<engine::Text>();
    return engine::GameObject::create("UIManager")->addComponent<UIManager>([&](UIManager& m) {
      m.MainMenuScreen = mainMenu;
      m.SettingScreen = settings;
      m.ExitScreen = exitDialog;
      m.LoadingBar = loading;
      m.rateUsPopUp = rate;
      m.moreGamePopUp = more;
      m.privacyPolicyPopUp = privacy;
      m.totalCash = cashLabel;
    });
  }

  // Adding 0.5 rounds to the nearest frame instead of cutting off: 0.5 s gives 25 frames and 0.05
  // s gives 3. It suits non-negative times only.
  void seconds(double s) { engine.run(static_cast<int>(s / kFrame + 0.5), kFrame); }

  // Declared before the engine, so it is built first and destroyed last; preferences touched
  // during engine shutdown still go to the memory store.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  engine::GameObject *mainMenu = nullptr, *settings = nullptr, *exitDialog = nullptr,
                     *loading = nullptr, *rate = nullptr, *more = nullptr, *privacy = nullptr;
  engine::Text* cashLabel = nullptr;
  int interstitials = 0;
};
