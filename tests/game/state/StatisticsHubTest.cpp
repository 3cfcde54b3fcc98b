/*
 * Checks the shared statistics: cash, kills, play time and selected player, each kept in the store
 * and announced through an event after a change. The tests go through two sets of static functions
 * over the same keys, EventHandlers, which raises the events, and Constants, and pin down where
 * the two differ in creating keys and in limits. The store and the events have different
 * lifetimes: engines alive together share the stored totals, but each has its own subscribers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/state/Constants.h"
#include "game/state/EventHandlers.h"
#include "game/state/GameConfigurationLoot.h"

using engine::Prefs;

namespace {

class StatisticsHub : public ::testing::Test {
 protected:
  // Declared first, hence destroyed last: the engine and its events are gone before the store is.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;  // the events belong to it
};

TEST_F(StatisticsHub, FirstCashReadCreatesSixHundredButConstantsDoNot) {
  // Has to come before the EventHandlers read. That read writes 600 into the absent key, after
  // which both functions return 600.
  EXPECT_EQ(Constants::GetTotalCash(), 0);
  EXPECT_FALSE(Prefs::hasKey("TotalCash"));
  EXPECT_EQ(EventHandlers::getTotalCash(), 600);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 600);
  EXPECT_EQ(Constants::GetTotalCash(), 600);
}

TEST_F(StatisticsHub, UpdateCashClampsAtZeroAndAnnouncesTheStoredTotal) {
  struct Case {
    // Empty means that the key is absent, which differs from a stored 0: adding 0 gives 600 in the
    // first case, while a stored 0 plus 5 gives 5.
    std::optional<int> start;
    int add;
    int stored;
  };
  const Case cases[] = {
      {std::nullopt, 0, 600},  // an absent key counts as 600
      {600, -1000, 0},
      {600, 50, 650},
      {10, -10, 0},
      {0, 5, 5},
  };
  for (const Case& c : cases) {
    // Clears the total left by the case before, without which the absent-key case could not be set
    // up.
    Prefs::deleteAll();
    if (c.start) Prefs::setInt("TotalCash", *c.start);
    // Stays empty if no event comes, so a missing announcement cannot pass for an announced 0.
    std::optional<int> raised;
    auto id = EventHandlers::OnCashUpdated->subscribe([&](int v) { raised = v; });
    EventHandlers::updateCash(c.add);
    // The handler refers to a local of this loop pass, so it must be gone before the pass ends.
    EventHandlers::OnCashUpdated->unsubscribe(id);
    EXPECT_EQ(Prefs::getInt("TotalCash"), c.stored);
    EXPECT_EQ(raised, c.stored);
  }
}

TEST_F(StatisticsHub, ConstantsCashHelpers) {
  Prefs::setInt("TotalCash", 50);
  Constants::ConsumeTotalCash(50);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 0);
  Prefs::setInt("TotalCash", 20);
  // Adds to the stored total and does not replace it: 20 + (-50) leaves -30.
  Constants::SetTotalCash(-50);  // no floor here
  EXPECT_EQ(Prefs::getInt("TotalCash"), -30);
  Prefs::setInt("TotalCash", 100);
  Constants::ConsumeTotalCash(30);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 70);
}

// Sums near the 32-bit limits stop there: a wrapped total would read negative and be wiped by
// the floor at 0 (or kept negative where there is no floor).
TEST_F(StatisticsHub, HugeSumsSaturateInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  constexpr int kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* what;
    const char* key;
    int start;
    // A plain function pointer lets one table drive all the functions. The gift row uses a lambda
    // without captures, which converts to this type, to fix the key argument.
    void (*apply)(int);
    int amount;
    int stored;
  };
  // Consuming the lowest int from 100 means adding 2147483648, which does not fit an int even
  // before the 100 is added, so the result stops at the top. Charging that amount to 600 gives
  // -2147483048, which fits and is then floored to 0. Consuming the highest int also ends at 0,
  // whereas SetTotalCash has no floor and stops at the lowest int.
  const Case cases[] = {
      {"reward near the top", "TotalCash", kMax - 10, &EventHandlers::updateCash, 1000, kMax},
      {"huge reward", "TotalCash", 600, &EventHandlers::updateCash, kMax, kMax},
      {"huge charge", "TotalCash", 600, &EventHandlers::updateCash, kMin, 0},
      {"add near the top", "TotalCash", kMax, &Constants::SetTotalCash, 1, kMax},
      {"add below the bottom", "TotalCash", kMin + 5, &Constants::SetTotalCash, -10, kMin},
      {"consume a negative", "TotalCash", 100, &Constants::ConsumeTotalCash, kMin, kMax},
      {"consume a huge amount", "TotalCash", 100, &Constants::ConsumeTotalCash, kMax, 0},
      {"gift near the top", "Dollars", kMax - 1,
       [](int v) { GameConfigurationLoot::SetVariableIntegerGameKeyValue("Dollars", v); }, 5, kMax},
      {"civilian kills", "Kills_Civilians", kMax, &EventHandlers::UpdateCivilianKills, 1, kMax},
      {"gangster kills", "Kills_Gangster", kMax, &EventHandlers::UpdateGangsterKills, 1, kMax},
  };
  for (const Case& c : cases) {
    Prefs::deleteAll();
    Prefs::setInt(c.key, c.start);
    c.apply(c.amount);
    EXPECT_EQ(Prefs::getInt(c.key), c.stored) << c.what;
  }
}

TEST_F(StatisticsHub, CountersAddWithoutClampingAndCreateTheirKeys) {
  std::vector<int> civilians, gangsters;
  EventHandlers::OnKillsUpdatedCivilians->subscribe([&](int v) { civilians.push_back(v); });
  EventHandlers::OnKillsUpdatedGangster->subscribe([&](int v) { gangsters.push_back(v); });
  // Reading creates the civilian key. The gangster key is never read beforehand, and its first
  // update still counts from 0.
  EXPECT_EQ(EventHandlers::getCiviliansKills(), 0);
  EXPECT_TRUE(Prefs::hasKey("Kills_Civilians"));
  EventHandlers::UpdateCivilianKills(3);
  EventHandlers::UpdateCivilianKills(-5);
  EventHandlers::UpdateGangsterKills(2);
  // Subscribers get the new total, not the amount added: 3, then 3 - 5 = -2.
  EXPECT_EQ(civilians, (std::vector<int>{3, -2}));
  EXPECT_EQ(gangsters, (std::vector<int>{2}));
  EXPECT_EQ(Prefs::getInt("Kills_Gangster"), 2);
}

TEST_F(StatisticsHub, GameTimeAccumulates) {
  // A negative start value cannot be mistaken for an announced sum.
  float last = -1;
  EventHandlers::OnGameTimeUpdated->subscribe([&](float v) { last = v; });
  EventHandlers::UpdateGameTime(1.5f);
  EventHandlers::UpdateGameTime(0.25f);
  EXPECT_FLOAT_EQ(Prefs::getFloat("GameTime"), 1.75f);
  EXPECT_FLOAT_EQ(last, 1.75f);
}

TEST_F(StatisticsHub, SelectedPlayerIsNotCreatedByReading) {
  // Unlike the cash and civilian getters, this one leaves the store as it was.
  EXPECT_EQ(EventHandlers::getPlayerSelected(), "");
  EXPECT_FALSE(Prefs::hasKey("SelectedPlayer"));
  std::string seen;
  EventHandlers::OnPlayerChanged->subscribe([&](std::string v) { seen = v; });
  EventHandlers::updatePlayer("Olvy");
  EXPECT_EQ(seen, "Olvy");
  EXPECT_EQ(Prefs::getString("SelectedPlayer"), "Olvy");
}

TEST_F(StatisticsHub, SoundMusicAndVehicleControl) {
  EXPECT_TRUE(Constants::isSoundOn());
  EXPECT_TRUE(Constants::isMusicOn());
  // The stored number works as an off switch: 1 silences the sound. The music setting is separate
  // and stays on.
  Constants::setSound(1);
  EXPECT_FALSE(Constants::isSoundOn());
  EXPECT_TRUE(Constants::isMusicOn());
  EXPECT_EQ(Constants::GetVehicleControl(), "buttons");
  EXPECT_FALSE(Prefs::hasKey("VehicleControl"));
  Constants::SetVehicleControl("tilt");
  EXPECT_EQ(Constants::GetVehicleControl(), "tilt");
}

// The five events belong to each engine: a screen of one engine hears nothing raised in
// another, and a new engine starts without the old subscribers.
TEST(StatisticsHubPerEngine, EventsBelongToTheirEngine) {
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  std::vector<int> heardByA, heardByB;
  {
    engine::Engine a;
    EventHandlers::OnCashUpdated->subscribe([&](int v) { heardByA.push_back(v); });
    // Pushes negated values, so a kill event reaching the wrong engine would show up in the list
    // as a negative number.
    EventHandlers::OnKillsUpdatedGangster->subscribe([&](int v) { heardByA.push_back(-v); });
    {
      engine::Engine b;  // running while it lives
      EXPECT_FALSE(EventHandlers::OnCashUpdated->hasSubscribers());
      EXPECT_FALSE(EventHandlers::OnKillsUpdatedGangster->hasSubscribers());
      EventHandlers::OnCashUpdated->subscribe([&](int v) { heardByB.push_back(v); });
      // While b lives, the plain calls go to it. The absent total counts as 600, so b hears 610.
      EventHandlers::updateCash(10);  // raised in b only
      EventHandlers::UpdateGangsterKills(1);
      // Names engine a explicitly, since the arrow form now reaches b's event. The subscription
      // made before b existed is still there.
      EXPECT_EQ(EventHandlers::OnCashUpdated.get(a).size(), 1u);
    }
    // The store is shared, so a continues from the total that b left: 610 + 5 = 615.
    EventHandlers::updateCash(5);  // a again
  }
  EXPECT_EQ(heardByB, (std::vector<int>{610}));
  EXPECT_EQ(heardByA, (std::vector<int>{615}));
  engine::Engine later;
  EXPECT_FALSE(EventHandlers::OnCashUpdated->hasSubscribers());
  EXPECT_FALSE(EventHandlers::OnKillsUpdatedGangster->hasSubscribers());
}

}  // namespace
