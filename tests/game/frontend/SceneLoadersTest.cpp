/*
 * Tests the components that switch scenes: the two progress loaders, the loading bar behind the
 * continue button, the timed splash and the mission start. Tests that look at progress first call
 * holdLoadsAt, which parks a background load at a known point; they wait until the worker has
 * entered, step two frames and then compare the bar or label. The others use the default builder
 * and just step until the scene has changed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadNewSceneStart.h"
#include "game/frontend/LoadingBar.h"
#include "game/frontend/SceneLoading.h"
#include "game/frontend/UILoading.h"
#include "game/frontend/initializingMainScene.h"
#include "game/missions/CustomGameManager.h"
#include "tests/engine/core/StepUntil.h"
#include "tests/game/frontend/HeldSceneBuilder.h"

using engine::GameObject;

namespace {

constexpr float kFrame = 0.02f;

// Gives each test its own engine, an in-memory preference store and a build list of three scenes,
// indices 0 to 2. The held builder stays null unless a test calls holdLoadsAt.
class Loaders : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.sceneManager().setBuildList({{0, "splash"}, {1, "MainMenuOlvy"}, {2, "Gameplay"}});
  }
  // A test may end, or stop at a failed assertion, while its load is still parked. Releasing it
  // here lets the worker finish before the members are destroyed.
  void TearDown() override {
    if (held) held->release();
  }
  // Background loads stop at `progress` of their preparation until released.
  void holdLoadsAt(float prepareProgress) {
    held = std::make_shared<HeldSceneBuilder>(prepareProgress);
    engine.sceneManager().setBuilder(held);
    // The held preparation has to run off the test's own thread, or the test could not go on to
    // step frames and release it.
    engine.sceneManager().setThreadedLoads(true);
  }
  template <class T>
  T* make(const std::string& name) {
    GameObject* g = GameObject::create(name);
    return g->addComponent<T>();
  }

  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  std::shared_ptr<HeldSceneBuilder> held;
};

// The first two fields are tied by shown = 0.9 * prepareProgress. For example 0.456 / 0.9 is
// reported as 0.456, which is 45.6 percent and reads "46%". A preparation that is fully done, 1.0,
// still reads "90%" because the scene has not been activated.
struct LabelCase {
  float prepareProgress;  // the load reports 0.9 of this until activation
  float shown;            // the progress the label is made from
  const char* label;
};

class SceneLoadingLabel : public Loaders, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(SceneLoadingLabel, ShowsWholePercentWithTwoDigits) {
  const LabelCase c = GetParam();
  holdLoadsAt(c.prepareProgress);
  auto* text = make<engine::Text>("label");
  auto* bar = make<engine::Image>("bar");
  SceneLoading* loader = nullptr;
  {
    engine::Engine::LifecycleBatch batch(engine);  // fields set before it is enabled
    loader = make<SceneLoading>("loader");
    loader->PercentageTxt = text;
    loader->BarFiller = bar;
  }
  // The label is already reset when the batch closes and the loader is enabled; no frame has been
  // stepped yet.
  EXPECT_EQ(text->text, "00%");

  loader->OpenScene("MainMenuOlvy");
  EXPECT_TRUE(loader->isLoadingScene);
  // Without this wait the steps below could run before the worker has reported, and the loader
  // would read 0 instead of the expected progress.
  held->waitUntilEntered();
  engine.step(kFrame);  // the frame's end publishes the reported progress
  engine.step(kFrame);  // the loader reads it
  EXPECT_NEAR(loader->fillerAmount, c.shown, 1e-5f);
  EXPECT_NEAR(bar->fillAmount, c.shown, 1e-5f);
  EXPECT_NEAR(loader->percentage, c.shown * 100, 1e-3f);
  EXPECT_EQ(text->text, c.label);
}

INSTANTIATE_TEST_SUITE_P(Progress, SceneLoadingLabel,
                         ::testing::Values(LabelCase{0.456f / 0.9f, 0.456f, "46%"},
                                           LabelCase{0.05f / 0.9f, 0.05f, "05%"},
                                           LabelCase{0.0f, 0.0f, "00%"},
                                           LabelCase{1.0f, 0.9f, "90%"}));

TEST_F(Loaders, PercentTextRoundsToTheNearestWholePercent) {
  struct Case {
    float percent;
    const char* text;
  };
  // The cases sit on both sides of the rounding point and of the padding: 4.4 goes down to "04%",
  // 9.6 goes up to "10%" and needs no zero, and 100 keeps its three digits.
  for (const Case& c : {Case{0, "00%"}, Case{4.4f, "04%"}, Case{9.6f, "10%"}, Case{45.6f, "46%"},
                        Case{99.4f, "99%"}, Case{100, "100%"}})
    EXPECT_EQ(SceneLoading::percentText(c.percent), c.text) << c.percent;
}

TEST_F(Loaders, SceneLoadingWithoutAStartedLoadKeepsZero) {
  auto* text = make<engine::Text>("label");
  text->setText("stale");
  engine::Time::setTimeScale(0);  // opened from a paused game
  SceneLoading* loader = nullptr;
  {
    engine::Engine::LifecycleBatch batch(engine);
    loader = make<SceneLoading>("loader");
    loader->PercentageTxt = text;
  }
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(text->text, "00%");

  // Neither request can start a load: the name is not in the build list and index 7 is past its
  // last entry, 2. The loader must then stay idle, with a null operation and the label at zero.
  loader->OpenScene("NoSuchScene");
  loader->OpenScene(7);
  engine.run(5, kFrame);
  EXPECT_FALSE(loader->isLoadingScene);
  EXPECT_EQ(loader->AsyncLoading, nullptr);
  EXPECT_EQ(text->text, "00%");
  EXPECT_EQ(engine.activeScene().name(), "Untitled");
}

TEST_F(Loaders, SceneLoadingRestoresTimeScaleEachTimeItIsEnabled) {
  SceneLoading* loader = make<SceneLoading>("loader");
  // Leftover values from an earlier load, set by hand so that the checks below can tell a reset
  // from fields that were zero anyway.
  loader->percentage = 40;
  loader->fillerAmount = 0.4f;
  loader->setEnabled(false);
  engine::Time::setTimeScale(0);
  loader->setEnabled(true);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(loader->percentage, 0.0f);
  EXPECT_EQ(loader->fillerAmount, 0.0f);
}

TEST_F(Loaders, SceneLoadingByIndexReachesTheScene) {
  SceneLoading* loader = make<SceneLoading>("loader");
  loader->OpenScene(2);
  EXPECT_TRUE(loader->isLoadingScene);
  // No builder is held here, so the load completes within these four frames.
  engine.run(4, kFrame);
  EXPECT_EQ(engine.activeScene().name(), "Gameplay");
}

TEST_F(Loaders, LoadingBarWaitsATenthThenFollowsProgress) {
  holdLoadsAt(0.5f);
  auto* button = GameObject::create("Continue");
  auto* panel = GameObject::create("ProgressBarPanel");
  panel->setActive(false);
  auto* slider = make<engine::Image>("slider");
  slider->setFillAmount(0.3f);  // whatever the scene drew; the routine overwrites it
  auto* bar = make<LoadingBar>("loading");
  bar->ContinueBtn = button;
  bar->ProgressBarPanel = panel;
  bar->loadingSlider = slider;
  bar->SceneName = "MainMenuOlvy";
  engine.step(kFrame);

  bar->callMethod("ContinueBtnPressed");
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(panel->activeSelf());

  // Together with the step below this makes five frames, 0.1 s, so the check in between falls just
  // before the wait ends.
  engine.run(4, kFrame);  // 0.08 s: still waiting, nothing loads yet
  EXPECT_FLOAT_EQ(slider->fillAmount, 0.3f);
  // 0.1 s: the load starts and the bar shows its first progress in that same frame, before the
  // worker has reported anything (the progress only moves at a frame's end).
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(slider->fillAmount, 0.0f);
  held->waitUntilEntered();
  engine.run(2, kFrame);  // the first frame's end publishes the report, the second shows it
  // Held at half of its preparation, the load reports 0.5 * 0.9 = 0.45.
  EXPECT_NEAR(slider->fillAmount, 0.45f, 1e-5f);

  held->release();
  // The load finishes on another thread, so the number of frames it takes is not fixed; stepping
  // until the scene changes avoids relying on a count.
  EXPECT_TRUE(skyway_test::stepUntil(
      engine, [&] { return engine.activeScene().name() == "MainMenuOlvy"; }, kFrame));
  EXPECT_EQ(engine.activeScene().name(), "MainMenuOlvy");
  EXPECT_NE(GameObject::find("MainMenuOlvy root"), nullptr);
}

TEST_F(Loaders, UILoadingShowsItsPanelAndFollowsTheLoad) {
  holdLoadsAt(0.25f);
  auto* panel = GameObject::create("loading");
  panel->setActive(false);
  auto* fill = make<engine::Image>("fill");
  UILoading* loader = nullptr;
  {
    engine::Engine::LifecycleBatch batch(engine);
    loader = make<UILoading>("ui");
    loader->loading = panel;
    loader->img_Loading = fill;
  }
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);

  loader->LoadScene("Gameplay");  // no advert manager in this scene: no interstitial, no fault
  EXPECT_TRUE(panel->activeSelf());
  ASSERT_NE(loader->sync, nullptr);
  held->waitUntilEntered();
  engine.run(2, kFrame);
  // A quarter of the preparation is reported as 0.25 * 0.9 = 0.225.
  EXPECT_NEAR(fill->fillAmount, 0.225f, 1e-5f);
}

TEST_F(Loaders, SplashOpensItsSceneAfterTwoSeconds) {
  auto* splash = make<initializingMainScene>("splash");
  splash->SceneName = "MainMenuOlvy";
  // 95 frames end at 1.9 s and the ten after them at 2.1 s, so the two checks enclose the
  // two-second mark without depending on the exact frame.
  engine.run(95, kFrame);  // 1.9 s
  EXPECT_EQ(engine.activeScene().name(), "Untitled");
  engine.run(10, kFrame);
  EXPECT_EQ(engine.activeScene().name(), "MainMenuOlvy");
}

TEST_F(Loaders, GamePlayStartsFromTheFirstMission) {
  // Starts from a mission other than 0, so that the reset by GamePlay can be seen. The number is
  // looked up for this engine.
  CustomGameManager::currentMissionNumber.get(engine) = 6;
  auto* start = make<LoadNewSceneStart>("start");
  start->callMethod("GamePlay");
  EXPECT_EQ(CustomGameManager::currentMissionNumber.get(engine), 0);
  EXPECT_EQ(engine.activeScene().name(), "Untitled");  // the switch happens at the frame's end
  engine.step(kFrame);
  EXPECT_EQ(engine.activeScene().name(), "Gameplay");
  EXPECT_EQ(engine.activeScene().buildIndex(), 2);
}

}  // namespace
