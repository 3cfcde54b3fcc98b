/*
 * Loads scene files from a temporary folder through the engine's scene manager, running each test
 * once with threaded loads and once without. A load is asked for by name or by build index; except
 * for an immediate load, frames are then stepped until the scene has been swapped in or the load
 * has failed. Besides good loads and held-back activation, the cases cover a missing file, a file
 * with a bad field and a file cut off in the middle.
 */
#include "engine/io/JsonSceneBuilder.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/engine/io/AllKinds.h"
#include "tests/engine/io/IoTestFiles.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {
using test::AllKinds;

class JsonSceneBuilderTest : public ::testing::TestWithParam<bool> {
 protected:
  // gtest sets the parameter before it constructs the fixture, so GetParam() can be read here.
  JsonSceneBuilderTest() : engine(EngineOptions{.threadedSceneLoads = GetParam()}) {
    test::writeFile(dir.path() / "scenes" / "Garage.json", R"({"objects": [
      {"name": "Mechanic", "tag": "Player", "components": [
        {"type": "AllKinds", "fields": {"speed": 3, "target": {"ref": 1}}}]},
      {"id": 1, "name": "Lift"}]})");
    test::writeFile(dir.path() / "scenes" / "Broken.json",
                    R"({"objects": [{"name": "A", "components": [{"type": "AllKinds",
                       "fields": {"speed": "fast"}}]}]})");
    test::writeFile(dir.path() / "scenes" / "Torn.json", R"({"objects": [{"name": )");
    auto& scenes = engine.sceneManager();
    // Loads by number depend on this list: index 1 is Garage. Nowhere is listed but has no file,
    // so its load is accepted and fails later.
    scenes.setBuildList({{0, "Start"}, {1, "Garage"}, {2, "Broken"}, {3, "Nowhere"}, {4, "Torn"}});
    builder = std::make_shared<JsonSceneBuilder>(dir.str());
    scenes.setBuilder(builder);
  }

  // Declared before engine and so destroyed after it: the folder object outlasts the engine that
  // reads from it.
  test::TempDir dir;
  Engine engine;
  std::shared_ptr<JsonSceneBuilder> builder;
  static constexpr float kFrame = 1.0f / 60.0f;
  // A threaded load finishes when its worker does; frames are cheap, so step until it has.
  static constexpr int kMaxFrames = 500000;
};

TEST_P(JsonSceneBuilderTest, LoadSceneBuildsTheFileAtTheEndOfTheFrame) {
  // The lower-case name still finds Garage. The count of 0 below shows that the call only queues
  // the change, and a single step must complete it in both modes.
  ASSERT_TRUE(engine.sceneManager().loadScene("garage"));
  EXPECT_EQ(engine.activeScene().objectCount(), 0u);
  engine.step(kFrame);
  EXPECT_EQ(engine.activeScene().name(), "Garage");
  ASSERT_EQ(engine.activeScene().objectCount(), 2u);
  GameObject* mechanic = engine.findWithTag("Player");
  ASSERT_NE(mechanic, nullptr);
  auto* c = mechanic->getComponent<AllKinds>();
  EXPECT_EQ(c->speedAtAwake, 3.0f);
  EXPECT_EQ(c->target.get(), engine.findObject("Lift"));
}

TEST_P(JsonSceneBuilderTest, AsyncLoadStaysBelowOneUntilActivation) {
  auto op = engine.sceneManager().loadSceneAsync(1);
  ASSERT_NE(op, nullptr);
  // Cleared before the first step, as the load could otherwise activate before the checks below.
  op->allowSceneActivation = false;
  for (int i = 0; i < kMaxFrames && op->progress() < 0.9f; ++i) {
    engine.step(kFrame);
    EXPECT_LT(op->progress(), 1.0f);
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // The file is ready by now, so five more frames show that the flag alone holds the scene back.
  engine.run(5, kFrame);
  EXPECT_FALSE(op->isDone());
  EXPECT_LT(op->progress(), 1.0f);
  EXPECT_EQ(engine.activeScene().objectCount(), 0u) << "the old scene stays until activation";
  op->allowSceneActivation = true;
  for (int i = 0; i < 5 && !op->isDone(); ++i) engine.step(kFrame);
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine.activeScene().name(), "Garage");
  EXPECT_NE(engine.findObject("Mechanic"), nullptr);
}

TEST_P(JsonSceneBuilderTest, AMissingFileFailsWithNoSceneFile) {
  LogCapture log;
  auto op = engine.sceneManager().loadSceneAsync("Nowhere");
  ASSERT_NE(op, nullptr);
  for (int i = 0; i < kMaxFrames && !op->isDone(); ++i) engine.step(kFrame);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("no scene file"));

  std::atomic<float> progress{0};
  std::string error;
  // Called directly, prepare returns null and gives the bare reason, without logging being
  // involved in the check.
  EXPECT_EQ(builder->prepare("Nowhere", progress, error), nullptr);
  EXPECT_EQ(error, "no scene file");
}

TEST_P(JsonSceneBuilderTest, ABadFileIsLoggedOnceWithItsPathAndLeavesTheSceneEmpty) {
  LogCapture log;
  ASSERT_TRUE(engine.sceneManager().loadScene("Broken"));
  engine.step(kFrame);
  EXPECT_EQ(engine.activeScene().objectCount(), 0u);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(
      log.contains("Broken.json: objects[0].components[0].fields.speed: expected a "
                   "number, got a string"));
  EXPECT_EQ(builder->lastError().empty(), false);
}

TEST_P(JsonSceneBuilderTest, AFileThatIsNotJsonFailsTheLoadAndKeepsTheOldScene) {
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("Garage"));
  // Made after Garage has loaded, so the single error counted below belongs to Torn.
  LogCapture log;
  auto op = engine.sceneManager().loadSceneAsync("Torn");
  ASSERT_NE(op, nullptr);
  for (int i = 0; i < kMaxFrames && !op->isDone(); ++i) engine.step(kFrame);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  // Text that cannot be parsed fails before the old scene is given up.
  EXPECT_EQ(engine.activeScene().name(), "Garage");
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(
      log.contains("Torn.json: line 1, column 22: objects[0].name: not valid JSON: the "
                   "text ends before the document is complete"));
}

INSTANTIATE_TEST_SUITE_P(Loads, JsonSceneBuilderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Threaded" : "MainThread"; });

}  // namespace
}  // namespace engine
