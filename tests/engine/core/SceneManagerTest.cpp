/*
 * Checks how scenes are requested, prepared, switched and named. A small builder stands in for
 * real scene data: its prepare step passes a name on, and its build step turns that name into one
 * root object, so finding "<name> root" proves that the builder ran for that scene. Requests by
 * loadScene or loadSceneAsync take effect only as the engine is stepped, while
 * loadSceneImmediately needs no step. The last two tests cover the build list itself: aliases,
 * letter case and which entry wins.
 */
#include <gtest/gtest.h>

#include "app/SceneList.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/StepUntil.h"

using engine::Engine;
using engine::GameObject;
using engine::Scene;

namespace {

// Builds a scene holding one object named after it; "broken" cannot be prepared.
class NamedObjectBuilder : public engine::SceneBuilder {
 public:
  struct Prepared : engine::PreparedScene {
    std::string name;
  };
  std::unique_ptr<engine::PreparedScene> prepare(const std::string& name,
                                                 std::atomic<float>& progress,
                                                 std::string& error) override {
    // Failure is reported by a null result together with a text in error, which ends up in the
    // log.
    if (name == "broken") {
      error = "unreadable";
      return nullptr;
    }
    progress = 0.5f;
    auto p = std::make_unique<Prepared>();
    p->name = name;
    return p;
  }
  void build(Scene& scene, engine::PreparedScene& prepared) override {
    // The cast holds because prepare makes no other type of prepared scene.
    scene.createObject(static_cast<Prepared&>(prepared).name + " root");
  }
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.sceneManager().setBuildList({{0, "splash"}, {1, "MainMenuOlvy"}, {2, "gameplay"},
                                        {3, "broken"}});
    engine.sceneManager().setBuilder(std::make_shared<NamedObjectBuilder>());
    // Records each loaded scene by name, so a test can see how often and in which order loads
    // finished.
    engine.sceneManager().sceneLoaded.subscribe(
        [this](Scene& s) { loaded.push_back(s.name()); });
  }
  Engine engine;
  std::vector<std::string> loaded;
};

TEST_F(Scenes, LoadByNameOrIndexTakesEffectAtEndOfFrame) {
  ASSERT_TRUE(engine.sceneManager().loadScene(2));
  // The request was accepted, but the engine's starting scene stays active until the frame ends.
  EXPECT_EQ(engine.activeScene().name(), "Untitled");
  engine.step(0.02f);
  EXPECT_EQ(engine.activeScene().name(), "gameplay");
  EXPECT_EQ(engine.activeScene().buildIndex(), 2);
  EXPECT_NE(GameObject::find("gameplay root"), nullptr);
  // Names match regardless of case.
  ASSERT_TRUE(engine.sceneManager().loadScene("Gameplay"));
  engine.step(0.02f);
  // Asking for the scene that is already active loads it again, and its name is reported as the
  // build list spells it, not as it was asked for.
  EXPECT_EQ(loaded, (std::vector<std::string>{"gameplay", "gameplay"}));
}

TEST_F(Scenes, UnknownSceneIsRefusedWithAnError) {
  engine::LogCapture capture;
  EXPECT_FALSE(engine.sceneManager().loadScene("nowhere"));
  EXPECT_EQ(engine.sceneManager().loadSceneAsync(9), nullptr);
  // One error for each refused call: the unknown name returns false and the unknown index returns
  // null.
  EXPECT_EQ(capture.count(engine::LogLevel::Error), 2);
}

TEST_F(Scenes, BackgroundLoadProgressStaysBelowOneUntilActivation) {
  auto op = engine.sceneManager().loadSceneAsync("MainMenuOlvy");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->progress(), 0.0f);
  std::vector<float> seen;
  // The limit of five frames makes a stuck load fail at the check below instead of looping for
  // ever.
  for (int i = 0; i < 5 && !op->isDone(); ++i) {
    engine.step(0.02f);
    seen.push_back(op->progress());
    if (!op->isDone()) {
      EXPECT_LT(op->progress(), 1.0f);
    }
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine.activeScene().name(), "MainMenuOlvy");
  EXPECT_GE(seen.size(), 2u);  // at least one frame showed progress before activation
}

TEST_F(Scenes, HeldActivationStopsAtNinetyPercent) {
  auto op = engine.sceneManager().loadSceneAsync(1);
  // Set before the first step, so the load has no chance to activate.
  op->allowSceneActivation = false;
  engine.run(10, 0.02f);
  // Ten frames are more than this load needs, so 0.9 is where it waits and not a value read in
  // passing.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.activeScene().name(), "Untitled");
  op->allowSceneActivation = true;
  engine.step(0.02f);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.activeScene().name(), "MainMenuOlvy");
}

TEST_F(Scenes, ThreadedLoadReachesTheSameScene) {
  engine.sceneManager().setThreadedLoads(true);
  auto op = engine.sceneManager().loadSceneAsync(2);
  // The number of frames a threaded load takes is not fixed, so the test steps until it is done
  // instead of counting.
  EXPECT_TRUE(skyway_test::stepUntil(engine, [&] { return op->isDone(); }, 0.02f));
  EXPECT_EQ(engine.activeScene().name(), "gameplay");
}

TEST_F(Scenes, UnreadableSceneKeepsTheCurrentOne) {
  // Gives the failed load a scene to leave in place.
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately(1));
  engine::LogCapture capture;
  auto op = engine.sceneManager().loadSceneAsync("broken");
  engine.run(4, 0.02f);
  // A failed load also counts as done, so code that waits on isDone must look at failed() to tell
  // the two apart.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(engine.activeScene().name(), "MainMenuOlvy");
  EXPECT_TRUE(capture.contains("unreadable"));
}

TEST_F(Scenes, TimeSinceLevelLoadRestartsWithTheScene) {
  // One second passes in the first scene, so the zero below shows a restart and not a clock that
  // never ran.
  engine.run(10, 0.1f);
  engine.sceneManager().loadScene(1);
  engine.step(0.1f);
  EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 0.0f, 1e-5f);
  engine.run(5, 0.1f);
  // Five frames of 0.1 s after the switch.
  EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 0.5f, 1e-4f);
}

// The game's own build list: older and differently cased names still open their scenes.
TEST(GameBuildList, AliasesAndCaseBlindNamesOpenTheirScene) {
  Engine e;
  e.sceneManager().setBuildList(app::buildList());
  e.sceneManager().setBuilder(std::make_shared<NamedObjectBuilder>());
  struct Case {
    const char* asked;
    const char* opened;
    int index;
  };
  // One engine serves all rows, so each load replaces the scene of the row before. The opened name
  // is the entry's own spelling: asking for "splash" gives "Splash".
  for (const Case& c : {Case{"MainMenuWendle", "MainMenuOlvy", 1},
                        Case{"mainmenuwendle", "MainMenuOlvy", 1},
                        Case{"MainMenuOlvy", "MainMenuOlvy", 1}, Case{"Gameplay", "gameplay", 2},
                        Case{"GAMEPLAY", "gameplay", 2}, Case{"splash", "Splash", 0}}) {
    SCOPED_TRACE(c.asked);
    ASSERT_TRUE(e.sceneManager().loadSceneImmediately(c.asked));
    EXPECT_EQ(e.activeScene().name(), c.opened);
    EXPECT_EQ(e.activeScene().buildIndex(), c.index);
    EXPECT_NE(GameObject::find(std::string(c.opened) + " root"), nullptr);
  }
  auto op = e.sceneManager().loadSceneAsync("MainMenuWendle");
  ASSERT_NE(op, nullptr);
  for (int i = 0; i < 10 && !op->isDone(); ++i) e.step(0.02f);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(e.activeScene().name(), "MainMenuOlvy");
}

TEST(BuildListAliases, ANameWinsOverAnotherEntrysAliasAndUnknownNamesStayUnknown) {
  Engine e;
  // "start" is both an alias of entry 0 and the name of entry 1. A search that tried name and
  // alias entry by entry would stop at 0, so names have to be tried across the whole list first.
  e.sceneManager().setBuildList({{0, "menu", {"start"}}, {1, "start"}});
  ASSERT_NE(e.sceneManager().findEntry("start"), nullptr);
  EXPECT_EQ(e.sceneManager().findEntry("start")->buildIndex, 1);
  EXPECT_EQ(e.sceneManager().findEntry("START")->buildIndex, 1);
  EXPECT_EQ(e.sceneManager().findEntry("menu")->buildIndex, 0);
  EXPECT_EQ(e.sceneManager().findEntry("MainMenuWendle"), nullptr);
  // Part of a name is not a match.
  EXPECT_EQ(e.sceneManager().findEntry("star"), nullptr);
}

}  // namespace
