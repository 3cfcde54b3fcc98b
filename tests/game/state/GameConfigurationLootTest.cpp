/*
 * Checks the loot helper's first-run defaults, its single-instance rule and its typed access to
 * stored values. The fixture gives each test an empty in-memory store and an engine; tests build
 * the helper object or call the static functions directly, then read the result back through
 * Prefs. The stored values outlive a helper, while the instance belongs to an engine, so
 * destroying one helper and making another over the same store plays a second run of the game.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/state/GameConfiguration.h"
#include "game/state/GameConfigurationLoot.h"

using engine::Prefs;

namespace {

class Loot : public ::testing::Test {
 protected:
  // A helper object as the menu scene holds it: configuration and loot helper together.
  engine::GameObject* makeHelper(const std::string& name) { return makeHelper(engine, name); }
  // The batch stays open until the return, so both components are added inside it. The defaults
  // are already in the store when this returns; no engine step is needed first.
  engine::GameObject* makeHelper(engine::Engine& e, const std::string& name) {
    engine::GameObject* g = e.activeScene().createObject(name);
    engine::Engine::LifecycleBatch batch(e);
    g->addComponent<GameConfiguration>();
    g->addComponent<GameConfigurationLoot>();
    return g;
  }
  // Declared before the engine so that it is destroyed after it: whatever the engine writes while
  // closing still goes to this memory store.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
};

TEST_F(Loot, FirstRunWritesTheDefaultsOnce) {
  engine::GameObject* first = makeHelper("loot");
  EXPECT_EQ(Prefs::getInt("default"), 1);
  EXPECT_EQ(Prefs::getInt("Grenades"), 5);
  EXPECT_EQ(Prefs::getInt("Dollars"), 300);
  EXPECT_EQ(Prefs::getString("weaponType"), "SideArms");
  EXPECT_EQ(Prefs::getString("isManualShoot"), "YES");
  EXPECT_EQ(Prefs::getInt("selectedLevel"), 1);
  EXPECT_FALSE(Prefs::hasKey("TotalCash"));  // its own economy, apart from the game's cash

  // Values unlike the defaults tell the two kinds of key apart. Grenades keeps its 2, while
  // selectedLevel goes from 4 back to 1 and the deleted isManualShoot returns as YES.
  Prefs::setInt("Grenades", 2);
  Prefs::setInt("selectedLevel", 4);
  Prefs::deleteKey("isManualShoot");
  engine::Object::destroy(first);  // the next run's helper is the instance again
  engine.step(0.02f);
  ASSERT_FALSE(GameConfigurationLoot::instance);
  makeHelper("again");
  EXPECT_TRUE(GameConfigurationLoot::instance);
  EXPECT_EQ(Prefs::getInt("Grenades"), 2);  // defaults only on the first run
  EXPECT_EQ(Prefs::getInt("selectedLevel"), 1);
  EXPECT_EQ(Prefs::getString("isManualShoot"), "YES");
}

TEST_F(Loot, SecondHelperIsDestroyedButStillRewritesItsKeys) {
  engine::GameObject* first = makeHelper("first");
  // The helper was created in the active scene, so being in the persistent one here means that its
  // own start-up moved it.
  EXPECT_EQ(&first->scene(), &engine.persistentScene());
  Prefs::setInt("selectedLevel", 9);
  Prefs::deleteKey("isManualShoot");
  // Held by Ref because the step below destroys the object, and a plain pointer could not be asked
  // whether it is gone. The rewritten keys are checked before that step, while the second helper
  // still exists.
  engine::Ref<engine::GameObject> second = makeHelper("second");
  EXPECT_EQ(Prefs::getInt("selectedLevel"), 1);
  EXPECT_EQ(Prefs::getString("isManualShoot"), "YES");
  engine.step(0.02f);
  EXPECT_FALSE(second);
  EXPECT_EQ(GameConfigurationLoot::instance.get(), first->getComponent<GameConfiguration>());
}

TEST_F(Loot, AHelperInAnotherEngineIsNotASecondHelper) {
  engine::GameObject* mine = makeHelper("mine");
  engine::Engine other;
  engine::Ref<engine::GameObject> theirs = makeHelper(other, "theirs");
  other.step(0.02f);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(&theirs->scene(), &other.persistentScene());
  EXPECT_EQ(GameConfigurationLoot::instance.get(other), theirs->getComponent<GameConfiguration>());
  EXPECT_EQ(GameConfigurationLoot::instance.get(engine), mine->getComponent<GameConfiguration>());
}

TEST_F(Loot, TypedAccessAndItsDefaults) {
  // The default text is the four-letter word, not an empty string.
  EXPECT_EQ(GameConfigurationLoot::GetStringGameKeyValue("absent"), "null");
  EXPECT_EQ(GameConfigurationLoot::GetIntegerGameKeyValue("absent"), 0);
  EXPECT_FLOAT_EQ(GameConfigurationLoot::GetFloatGameKeyValue("absent"), 0.0f);
  GameConfigurationLoot::SetFloatGameKeyValue("sensitivity", 0.75f);
  EXPECT_FLOAT_EQ(GameConfigurationLoot::GetFloatGameKeyValue("sensitivity"), 0.75f);
}

TEST_F(Loot, VariableIntegerNeverGoesBelowZero) {
  struct Case {
    int start, add, stored;
  };
  // A sum below zero is stored as 0: 5 - 10 gives -5 and stores 0, while 5 - 5 reaches 0 without
  // any clamping.
  const Case cases[] = {{5, -10, 0}, {5, 3, 8}, {5, -5, 0}, {0, 7, 7}};
  for (const Case& c : cases) {
    Prefs::setInt("Grenades", c.start);
    GameConfigurationLoot::SetVariableIntegerGameKeyValue("Grenades", c.add);
    EXPECT_EQ(Prefs::getInt("Grenades"), c.stored) << c.start << " + " << c.add;
  }
}

TEST_F(Loot, ShowOrHideFollowsTheValue) {
  engine::GameObject* g = engine::GameObject::create("gift");
  GameConfigurationLoot::SetObjectActive(g, 0);
  EXPECT_FALSE(g->activeSelf());
  // A 3 instead of a 1 shows that the value is a count, not a flag.
  GameConfigurationLoot::SetObjectActive(g, 3);
  EXPECT_TRUE(g->activeSelf());
  GameConfigurationLoot::SetObjectActive(nullptr, 1);  // nothing to show: no crash
}

TEST_F(Loot, ButtonSoundPlaysOnlyWhenSoundIsOn) {
  engine::GameObject* click = engine::GameObject::create("ButtonClick");
  auto* source = click->addComponent<engine::AudioSource>();
  std::string error;
  source->clip = std::dynamic_pointer_cast<engine::AudioClip>(
      engine::AssetLibrary::instance().load("clip:tone:440:0.5", error));
  ASSERT_TRUE(source->clip) << error;
  // For this key 1 is off and 0 is on, the reverse of PlaySounds. The silent case runs first,
  // since a clip already playing would spoil its check.
  Prefs::setInt("sound", 1);
  GameConfigurationLoot::PlayButtonSound();
  EXPECT_FALSE(source->isPlaying());
  Prefs::setInt("sound", 0);
  GameConfigurationLoot::PlayButtonSound();
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
