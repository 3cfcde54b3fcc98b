/*
 * Checks how the game configuration stores values under prefixed keys and how its single instance
 * is found, created, cached and refused. Results alone cannot tell a fresh lookup from a cached
 * answer, so the instance tests also read the captured log lines. Destroying the holder puts its
 * engine into a quitting state in which a request returns null, and the last test shows that this
 * state and the instance are kept separately for each engine.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/state/GameConfiguration.h"

using engine::Prefs;

namespace {

class Configuration : public ::testing::Test {
 protected:
  // Comes before the engine so that it is destroyed after it and serves the engine to its end.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
};

TEST_F(Configuration, KeysArePrefixedAndDistinct) {
  const std::string keys[] = {GameConfiguration::gameCashKey, GameConfiguration::gameSoundKey,
                              GameConfiguration::gameMusicKey,
                              GameConfiguration::gameSensitivityKey,
                              GameConfiguration::gameSelectedPlayerKey};
  std::set<std::string> distinct(std::begin(keys), std::end(keys));
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_FALSE(GameConfiguration::gameName.empty());
  int v = 1;
  // All five keys are written, with 1 to 5, before any is read. Two keys sharing a storage place
  // would leave the later number in both, and the second loop would notice.
  for (const auto& k : keys) {
    EXPECT_FALSE(k.empty());
    GameConfiguration::SetIntegerPrefsValue(k, v++);
  }
  v = 1;
  for (const auto& k : keys) {
    EXPECT_EQ(GameConfiguration::GetIntegerPrefsValue(k), v++);
    // The stored name is the game name, an underscore and the key, so a raw Prefs call has to
    // build the same text.
    EXPECT_TRUE(Prefs::hasKey(GameConfiguration::gameName + "_" + k));
  }
}

TEST_F(Configuration, AbsentValuesReadAsZeroAndNull) {
  EXPECT_EQ(GameConfiguration::GetIntegerPrefsValue("missing"), 0);
  EXPECT_EQ(GameConfiguration::GetStringPrefsValue("missing"), "null");
  GameConfiguration::SetStringPrefsValue("player", "Wendle");
  EXPECT_EQ(GameConfiguration::GetStringPrefsValue("player"), "Wendle");
}

TEST_F(Configuration, InstanceFindsTheOneInTheScene) {
  auto* existing = engine::GameObject::create("config")->addComponent<GameConfiguration>();
  engine::LogCapture capture;
  EXPECT_EQ(GameConfiguration::Instance(), existing);
  EXPECT_TRUE(capture.containsExactly("[Singleton] Using instance already created: config"));
  // Empties the capture so that the check below sees just the lines of the second call.
  capture.clear();
  EXPECT_EQ(GameConfiguration::Instance(), existing);  // cached: no second lookup line
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(Configuration, InstanceCreatesAPersistentHolderWhenNoneExists) {
  engine::LogCapture capture;
  GameConfiguration* made = GameConfiguration::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "(singleton) GameConfiguration");
  EXPECT_EQ(&made->gameObject().scene(), &engine.persistentScene());
  EXPECT_TRUE(capture.contains(
      "[Singleton] An instance of GameConfiguration is needed in the scene, so '(singleton) "
      "GameConfiguration' was created"));
}

// A duplicate is an error in the log but not a failed call: the caller still gets the component
// that was added first.
TEST_F(Configuration, TwoInstancesAreReportedAndTheFirstKept) {
  auto* first = engine::GameObject::create("a")->addComponent<GameConfiguration>();
  engine::GameObject::create("b")->addComponent<GameConfiguration>();
  engine::LogCapture capture;
  EXPECT_EQ(GameConfiguration::Instance(), first);
  EXPECT_TRUE(capture.containsExactly(
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
      "Reopening the scene might fix it."));
}

TEST_F(Configuration, AfterDestructionNoNewInstanceIsMade) {
  GameConfiguration* made = GameConfiguration::Instance();
  // Destroying the holder object stands for quitting. The step carries the destruction out, and
  // the refusal is checked after it.
  engine::Object::destroy(&made->gameObject());
  engine.step(0.02f);
  engine::LogCapture capture;
  EXPECT_EQ(GameConfiguration::Instance(), nullptr);
  EXPECT_TRUE(capture.containsExactly(
      "[Singleton] Instance 'GameConfiguration' already destroyed on application quit. Won't "
      "create again - returning null."));
  // The refused call must not leave a new holder behind while returning null.
  EXPECT_EQ(engine.findObjectOfType<GameConfiguration>(), nullptr);
}

// The instance and the quitting flag belong to the engine: another engine alive at the same
// time keeps its own, and an engine made after one that quit starts clean.
TEST(ConfigurationPerEngine, TwoEnginesKeepTheirOwnInstanceAndQuittingFlag) {
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  {
    // This inner scope ends both engines before the third is made, while the store outside it
    // serves all three.
    engine::Engine a;
    GameConfiguration* inA = GameConfiguration::Instance();
    ASSERT_NE(inA, nullptr);
    engine::Engine b;
    // The call without an argument now answers for the newer engine b, which is why the checks on
    // a have to name it.
    GameConfiguration* inB = GameConfiguration::Instance();
    ASSERT_NE(inB, nullptr);
    EXPECT_NE(inA, inB);
    EXPECT_EQ(&inB->gameObject().engine(), &b);
    EXPECT_EQ(GameConfiguration::Instance(a), inA);

    engine::Object::destroy(&inB->gameObject());
    b.step(0.02f);
    engine::LogCapture capture;
    EXPECT_EQ(GameConfiguration::Instance(b), nullptr);  // b has quit
    EXPECT_EQ(GameConfiguration::Instance(a), inA);      // a has not
    // Two calls, one warning: b's refusal warns, while a's answer adds none.
    EXPECT_EQ(capture.count(engine::LogLevel::Warning), 1);
  }
  // Made after an engine that quit, so a flag kept outside the engines would make the request
  // below return null.
  engine::Engine later;
  engine::LogCapture capture;
  GameConfiguration* fresh = GameConfiguration::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(&fresh->gameObject().engine(), &later);
  EXPECT_EQ(capture.count(engine::LogLevel::Warning), 0);
}

}  // namespace
