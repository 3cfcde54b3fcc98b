/*
 * Writes two scene files into a temporary folder, loads the menu through the JSON scene builder
 * and checks that references, field values and a button call wired by name work on the resulting
 * objects. One test follows the whole path: load, let the labels settle, press the continue
 * button, then step until the second scene is active.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/LoadingBar.h"
#include "game/state/Settings.h"
#include "game/state/Statististics.h"
#include "tests/engine/prefs/TempDir.h"

using engine::GameObject;
using engine::Prefs;

namespace {

constexpr float kFrame = 0.02f;

// A small menu scene as the editor writes it: the statistics screen with its labels, the
// settings toggle, and a loading panel whose continue button is wired by operation name.
const char* kMenu = R"({"objects": [
  {"id": 1, "name": "CashLabel", "components": [{"type": "Text", "fields": {"text": "-"}}]},
  {"id": 2, "name": "NameLabel", "components": [{"type": "Text"}]},
  {"id": 3, "name": "TimeLabel", "components": [{"type": "Text"}]},
  {"id": 4, "name": "Stats", "components": [{"type": "Statististics", "fields": {
      "PlayerCashTxt": {"ref": 1}, "SelectedPlayerNameTxt": {"ref": 2},
      "GameplayTimerTxt": {"ref": 3}, "isStatMenu": true}}]},
  {"id": 5, "name": "SoundToggle", "components": [{"type": "Toggle"}]},
  {"id": 6, "name": "Settings", "components": [{"type": "Settings",
      "fields": {"SoundToggle": {"ref": 5}}}]},
  {"id": 7, "name": "Panel", "active": false},
  {"id": 8, "name": "Continue", "components": [{"type": "Button", "fields": {"onClick": {
      "persistentCalls": [{"target": {"ref": 90}, "methodName": "ContinueBtnPressed"}]}}}]},
  {"id": 9, "name": "Loader", "components": [{"type": "LoadingBar", "id": 90, "fields": {
      "ContinueBtn": {"ref": 8}, "ProgressBarPanel": {"ref": 7}, "SceneName": "Gameplay"}}]}
]})";

// Puts the scene files on disk and points the scene manager at them. The builder is kept as a
// member so that a test can read its last error after a load.
class MenuSceneFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to exist first, because an output file stream does not create directories.
    // Each stream below is a temporary that closes at the end of its statement, so the files are
    // complete before a load reads them.
    std::filesystem::create_directories(dir.path() / "scenes");
    std::ofstream(dir.path() / "scenes" / "Menu.json") << kMenu;
    std::ofstream(dir.path() / "scenes" / "Gameplay.json") << R"({"objects": [{"name": "City"}]})";
    builder = std::make_shared<engine::JsonSceneBuilder>(dir.str());
    engine.sceneManager().setBuildList({{0, "Menu"}, {1, "Gameplay"}});
    engine.sceneManager().setBuilder(builder);
  }

  // Declared first and so destroyed last: the folder outlives the engine that loads from it.
  engine::test::TempDir dir;
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  std::shared_ptr<engine::JsonSceneBuilder> builder;
};

TEST_F(MenuSceneFile, ScreensWorkAsTheSceneWiresThem) {
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("Menu"));
  ASSERT_EQ(builder->lastError(), "");
  auto* stats = GameObject::find("Stats")->getComponent<Statististics>();
  ASSERT_NE(stats, nullptr);
  EXPECT_TRUE(stats->isStatMenu);
  // The first screen enabled created the flags; the settings toggle shows sound as on.
  EXPECT_EQ(Prefs::getInt("PlaySounds"), 1);
  EXPECT_EQ(Prefs::getInt("PlayMusics"), 1);
  // 55 frames are 1.1 s, time for the labels to be written. The store started empty, so the amount
  // and the zero time below are what a new player sees.
  engine.run(55, kFrame);
  EXPECT_EQ(GameObject::find("CashLabel")->getComponent<engine::Text>()->text, "$ 600");
  EXPECT_EQ(GameObject::find("TimeLabel")->getComponent<engine::Text>()->text, "00h 00m 00s");
  EXPECT_TRUE(GameObject::find("SoundToggle")->getComponent<engine::Toggle>()->isOn());

  GameObject* button = GameObject::find("Continue");
  // Reached through the component's own field, which also proves that reference 7 in the scene
  // text was resolved to an object.
  GameObject* panel = engine.findObjectOfType<LoadingBar>()->ProgressBarPanel.get();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(button, nullptr);
  // The button's call targets id 90, the LoadingBar component, and not id 9, the object that holds
  // it. Both pointers were taken before this press because it hides the button.
  button->getComponent<engine::Button>()->press();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(panel->name(), "Panel");
  // The limit of 30 frames (0.6 s) turns a load that never finishes into a failed check instead of
  // an endless loop.
  for (int i = 0; i < 30 && engine.activeScene().name() != "Gameplay"; ++i) engine.step(kFrame);
  EXPECT_EQ(engine.activeScene().name(), "Gameplay");
  // City exists only in the second file, so finding it shows that the scene's contents were built
  // and not just its name switched.
  EXPECT_NE(GameObject::find("City"), nullptr);
}

}  // namespace
