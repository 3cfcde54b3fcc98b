/*
 * Pins down which state feeds the digests (bodies, preferences and AI traffic) and that a whole
 * seeded run can be repeated to the same value. run() builds a fresh engine, plays a timeline into
 * it and hashes the end state, so two calls have only their arguments in common. The other tests
 * keep the simulation short or leave it out and call one digest directly, changing a single thing
 * between readings to show whether it counts.
 */
#include "game/bot/StateHash.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/bot/InputPlayer.h"
#include "kits/driving/VehicleStatus.h"
#include "tests/game/bot/BotTestScene.h"

namespace {

// Walks north, strafes and jumps among boxes dropped from the seed.
const char* kWalk = R"([{"frame": 1, "type": "keyDown", "key": "w"},
                        {"frame": 20, "type": "keyDown", "key": "d"},
                        {"frame": 45, "type": "keyUp", "key": "d"},
                        {"time": 1.0, "type": "axis", "name": "Mouse X", "value": 0.8},
                        {"time": 1.5, "type": "axis", "name": "Mouse X", "value": 0},
                        {"frame": 100, "type": "keyUp", "key": "w"}])";

// One whole run in its own engine: the yard, the timeline, 150 frames; the digest at the end.
uint64_t run(uint64_t seed, const std::string& timeline, const engine::PrefStore& prefs) {
  engine::EngineOptions options;
  // Set before construction because the engine takes its options there; the yard built below is
  // then made under this seed.
  options.seed = seed;
  engine::Engine engine(options);
  engine.addService<engine::InputSystem>();
  bottest::buildYard(engine, 2, 8);
  std::string error;
  auto t = bot::InputTimeline::parse(timeline, "walk.json", error);
  EXPECT_TRUE(t) << error;
  bot::InputPlayer player(engine, *t);
  for (int i = 0; i < 150; ++i) {
    // Input goes in before the step, so the events due in a frame are there for that frame's
    // simulation; swapped, they would reach it one step later.
    EXPECT_TRUE(player.feed(error)) << error;
    engine.step(bottest::kFrame);
  }
  return bot::StateHash::compute(engine, prefs);
}

TEST(StateHash, TheSameSeedAndInputGiveTheSameHash) {
  engine::MemoryPrefStore prefs;
  prefs.setInt("TotalCash", 100);
  const uint64_t first = run(7, kWalk, prefs);
  EXPECT_EQ(run(7, kWalk, prefs), first);
}

TEST(StateHash, AnotherSeedGivesAnotherHash) {
  engine::MemoryPrefStore prefs;
  // Both runs get the same empty store, so the difference can come only from the seed.
  EXPECT_NE(run(7, kWalk, prefs), run(8, kWalk, prefs));
}

TEST(StateHash, OtherInputGivesAnotherHash) {
  engine::MemoryPrefStore prefs;
  // Both timelines press W at frame 1; this one has no strafe and no mouse turn, and lets go a
  // frame earlier.
  const std::string shorter = R"([{"frame": 1, "type": "keyDown", "key": "w"},
                                  {"frame": 99, "type": "keyUp", "key": "w"}])";
  EXPECT_NE(run(7, kWalk, prefs), run(7, shorter, prefs));
}

TEST(StateHash, ThePreferenceStoreCounts) {
  engine::MemoryPrefStore a, b, c;
  a.setInt("TotalCash", 100);
  b.setInt("TotalCash", 101);
  c.setFloat("TotalCash", 100);  // the same number stored as another kind is another state
  const uint64_t ha = bot::StateHash::prefs(a);
  EXPECT_NE(ha, bot::StateHash::prefs(b));
  EXPECT_NE(ha, bot::StateHash::prefs(c));
  engine::MemoryPrefStore again;
  again.setInt("TotalCash", 100);
  // A separate store with equal content must match, so the hash follows what is stored and not
  // which object holds it.
  EXPECT_EQ(ha, bot::StateHash::prefs(again));
  EXPECT_NE(bot::StateHash::prefs(engine::MemoryPrefStore{}), ha);
}

TEST(StateHash, EveryBodyCountsAndAFormattedHashHasSixteenDigits) {
  engine::Engine engine;
  bottest::Yard yard = bottest::buildYard(engine);
  engine.run(5, bottest::kFrame);
  const uint64_t before = bot::StateHash::bodies(engine);
  // No step runs between the two readings, so this one-millimetre move is the sole change and must
  // be enough to alter the digest.
  yard.player->transform().setPosition(yard.player->transform().position() +
                                       engine::Vector3{0, 0, 0.001f});
  EXPECT_NE(bot::StateHash::bodies(engine), before);
  // Three digits are padded with thirteen leading zeros.
  EXPECT_EQ(bot::StateHash::format(0xabcull), "0000000000000abc");
}

// The city's population digest reads only what the seed moves: AI-driven traffic (and
// pedestrians); the player's own car and parked ones are not part of it.
TEST(StateHash, ThePopulationCountsAndPlacesOnlyTheAiTraffic) {
  engine::Engine engine;
  auto car = [&](const char* name, driving::TrafficStatus status, engine::Vector3 at) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->transform().setPosition(at);
    g->addComponent<driving::VehicleStatus>([&](driving::VehicleStatus& v) { v.status = status; });
    return g;
  };
  engine::GameObject* a = car("A", driving::TrafficStatus::AIDriven, {0, 0, 0});
  car("B", driving::TrafficStatus::AIDriven, {10, 0, 0});
  engine::GameObject* mine = car("Mine", driving::TrafficStatus::PlayerDriven, {20, 0, 0});
  engine::GameObject* parked = car("Parked", driving::TrafficStatus::EmptyEngineOff, {30, 0, 0});

  const auto before = bot::StateHash::population(engine);
  EXPECT_EQ(before.traffic, 2);
  EXPECT_EQ(before.pedestrians, 0);
  // Both cars move about 7 m, far more than position rounding could hide, so an unchanged digest
  // means their status keeps them out.
  mine->transform().setPosition({25, 0, 5});
  parked->transform().setPosition({35, 0, 5});
  EXPECT_EQ(bot::StateHash::population(engine).digest, before.digest);
  a->transform().setPosition({0, 0, 1});
  EXPECT_NE(bot::StateHash::population(engine).digest, before.digest);
  a->transform().setPosition({0, 0, 0.01f});  // under a decimetre: the same placement
  EXPECT_EQ(bot::StateHash::population(engine).digest, before.digest);
}

}  // namespace
