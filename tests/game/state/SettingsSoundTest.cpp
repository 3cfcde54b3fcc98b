/*
 * Checks the settings screen's sound toggle, the music buttons, the level record and the
 * registration of these components by name. Each test prepares stored flags and scene objects,
 * lets one engine step run the components' start, and then compares the visible state with the
 * store. Start and clicks meet in the same keys: start reads what an earlier run stored, and a
 * click writes it anew. Later clicks are played through the toggle itself or through callMethod
 * with a method name.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Toggle.h"
#include "game/state/GamePlayManager.h"
#include "game/state/Level.h"
#include "game/state/Settings.h"
#include "game/state/SoundController.h"

using engine::GameObject;
using engine::Prefs;

namespace {

constexpr float kFrame = 0.02f;

class SettingsScreen : public ::testing::Test {
 protected:
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
};

// One start of the screen: the toggle as the scene drew it and the stored number, then both as
// they must be after the first step.
struct ToggleCase {
  bool toggleAsDrawn;
  int storedSounds;  // -1: absent
  bool toggleAfter;
  int storedAfter;
  const char* logged;  // nullptr: the toggle did not change, so nothing ran
};

// Uses WithParamInterface because SettingsScreen already derives from Test; TestWithParam would
// bring in a second Test base.
class SettingsToggle : public SettingsScreen, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SettingsToggle, StartShowsTheStoredValueAndWritesItBack) {
  const ToggleCase c = GetParam();
  if (c.storedSounds >= 0) Prefs::setInt("PlaySounds", c.storedSounds);
  auto* toggle = GameObject::create("SoundToggle")->addComponent<engine::Toggle>();
  toggle->setIsOnWithoutNotify(c.toggleAsDrawn);
  int sceneListenerCalls = 0;
  // Added after the drawn state is set, so the counter can rise only through what the screen does
  // later.
  toggle->onValueChanged.addListener([&](bool) { ++sceneListenerCalls; });
  {
    // SoundToggle is filled in before the batch closes, so the screen has its toggle by the time
    // its start runs in the step below.
    engine::Engine::LifecycleBatch batch(engine);
    auto* settings = GameObject::create("Settings")->addComponent<Settings>();
    settings->SoundToggle = toggle;
  }
  // Opened after the batch has closed, so it holds the lines of the step and none from creating
  // the screen.
  engine::LogCapture log;
  engine.step(kFrame);
  EXPECT_EQ(toggle->isOn(), c.toggleAfter);
  EXPECT_EQ(Prefs::getInt("PlaySounds"), c.storedAfter);
  EXPECT_EQ(sceneListenerCalls, 0);  // earlier listeners were removed
  if (c.logged)
    EXPECT_TRUE(log.containsExactly(c.logged));
  else
    EXPECT_FALSE(log.contains("Sounds: "));
  EXPECT_FALSE(log.contains("This is Parent"));  // the settings screen has its own start

  // Later clicks keep writing through the base screen's handler.
  log.clear();
  // Flips whatever state start left, so the key must end up as the opposite of toggleAfter.
  toggle->setIsOn(!toggle->isOn());
  EXPECT_EQ(Prefs::getInt("PlaySounds"), c.toggleAfter ? 0 : 1);
  EXPECT_TRUE(log.containsExactly(c.toggleAfter ? "Sounds: False" : "Sounds: True"));
}

// The log line appears when start changes the toggle. A stored 5 counts as on: a toggle drawn off
// turns on, and its handler replaces the 5 with 1. With 1 stored and the toggle drawn on nothing
// changes, so nothing is logged.
INSTANTIATE_TEST_SUITE_P(Start, SettingsToggle,
                         ::testing::Values(ToggleCase{false, -1, true, 1,
                                                      "Sounds: True"},  // first run: created as 1
                                           ToggleCase{true, 0, false, 0, "Sounds: False"},
                                           ToggleCase{true, 1, true, 1, nullptr},
                                           ToggleCase{false, 0, false, 0, nullptr},
                                           ToggleCase{false, 5, true, 1, "Sounds: True"}));

class Music : public SettingsScreen {
 protected:
  // Builds two sources on purpose: own sits on the controller's object, music on another and is
  // handed over as mysource. Start and the buttons act on different ones, and the tests need to
  // see which. The fields are set while the batch is open, before start needs them.
  SoundController* makeController() {
    onButton = GameObject::create("on");
    offButton = GameObject::create("off");
    GameObject* g = GameObject::create("music");
    own = g->addComponent<engine::AudioSource>();
    music = GameObject::create("player")->addComponent<engine::AudioSource>();
    engine::Engine::LifecycleBatch batch(engine);
    auto* c = g->addComponent<SoundController>();
    c->on = onButton;
    c->off = offButton;
    c->mysource = music;
    return c;
  }
  GameObject *onButton = nullptr, *offButton = nullptr;
  engine::AudioSource *own = nullptr, *music = nullptr;
};

TEST_F(Music, FirstRunTurnsMusicOn) {
  makeController();
  engine.step(kFrame);
  EXPECT_EQ(Prefs::getInt("Initialized"), 1);
  EXPECT_EQ(Prefs::getInt("PlayMusics"), 1);
  // The visible button is the one for the opposite action: with music on, the on button is hidden
  // and the off button shown.
  EXPECT_FALSE(onButton->activeSelf());
  EXPECT_TRUE(offButton->activeSelf());
  EXPECT_FALSE(own->mute());
}

TEST_F(Music, StoredMusicOffShowsTheOnButtonAndMutes) {
  // Marks the store as already used, so the 0 below is kept as the player's choice and not
  // replaced by the first-run 1.
  Prefs::setInt("Initialized", 1);
  Prefs::setInt("PlayMusics", 0);
  makeController();
  engine.step(kFrame);
  EXPECT_EQ(Prefs::getInt("PlayMusics"), 0);  // a later run keeps the player's choice
  EXPECT_TRUE(onButton->activeSelf());
  EXPECT_FALSE(offButton->activeSelf());
  EXPECT_TRUE(own->mute());
  EXPECT_FALSE(music->mute());  // at start only the controller's own source is touched
}

TEST_F(Music, ButtonsSwitchTheMusicSource) {
  SoundController* c = makeController();
  engine.step(kFrame);
  engine::LogCapture log;
  c->callMethod("MusicOff");
  // The buttons work on mysource, unlike start, which set the mute of the controller's own source.
  EXPECT_TRUE(music->mute());
  EXPECT_TRUE(onButton->activeSelf());
  EXPECT_FALSE(offButton->activeSelf());
  EXPECT_EQ(Prefs::getInt("PlayMusics"), 0);
  EXPECT_TRUE(log.containsExactly(" Off Function Occured"));
  c->callMethod("MusicOn");
  EXPECT_FALSE(music->mute());
  EXPECT_FALSE(onButton->activeSelf());
  EXPECT_TRUE(offButton->activeSelf());
  EXPECT_EQ(Prefs::getInt("PlayMusics"), 1);
}

TEST_F(SettingsScreen, LevelRecordDefaultsAndMissionSwitch) {
  auto* shown = GameObject::create("shown");
  // Starts inactive, with its counterpart active, so that the switch has to change both objects to
  // pass.
  shown->setActive(false);
  auto* hidden = GameObject::create("hidden");
  auto* level = GameObject::create("level")->addComponent<Level>();
  EXPECT_EQ(level->getTitle(), "Level Title...");
  EXPECT_EQ(level->getObjective(), "Level Objective...");
  EXPECT_FLOAT_EQ(level->getTime(), 120.0f);
  EXPECT_EQ(level->getReward(), 10);
  EXPECT_EQ(level->getTotalTarget(), 0);
  level->setObjective("Reach the docks");
  EXPECT_EQ(level->getObjective(), "Reach the docks");
  level->Actives = {shown};
  level->Deactives = {hidden};

  level->callMethod("EnableMission");  // not enabled for this mission: nothing changes
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());
  level->isEnableMission = true;
  level->callMethod("EnableMission");
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FALSE(hidden->activeSelf());
}

TEST(StateRegistry, SceneFilesCanNameTheNewComponents) {
  for (const char* name :
       {"Settings", "SoundController", "Statististics", "Level", "GamePlayManager"})
    EXPECT_NE(engine::TypeRegistry::instance().find(name), nullptr) << name;
  // Looked up again and asserted, because the next line uses the pointer.
  const auto* settings = engine::TypeRegistry::instance().find("Settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(settings->findMethod("ChangeSoundSettings"), nullptr);  // through its base
}

}  // namespace
