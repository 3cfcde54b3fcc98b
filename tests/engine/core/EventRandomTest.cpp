/*
 * Covers small core utilities one at a time: events, the random generator, log capture and layer
 * names. The event tests pin down order and what happens when handlers change the list during a
 * raise. The random tests use fixed seeds, so a statistical check gives the same result on each
 * run.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

TEST(Event, RaisesInSubscriptionOrder) {
  engine::Event<int> e;
  std::vector<int> got;
  EXPECT_FALSE(e.hasSubscribers());
  e.subscribe([&](int v) { got.push_back(v); });
  e.subscribe([&](int v) { got.push_back(v * 10); });
  e.raise(3);
  EXPECT_EQ(got, (std::vector<int>{3, 30}));
}

TEST(Event, SubscribingAndUnsubscribingWhileRaisingIsSafe) {
  engine::Event<> e;
  int first = 0, added = 0;
  // Captured by reference because the id is known only once subscribe has returned; the handler
  // reads it later, during the raise.
  engine::SubscriptionId self = 0;
  self = e.subscribe([&] {
    ++first;
    e.unsubscribe(self);                  // remove itself mid-raise
    e.subscribe([&] { ++added; });        // and add another
  });
  e.raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(added, 0);  // the raise walks the list it started with
  e.raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(added, 1);
}

TEST(Event, UnsubscribeByKeyRemovesOneHandler) {
  engine::Event<int> e;
  int a = 0, b = 0;
  // Only the addresses serve as keys, so the values are never set or read.
  int keyA, keyB;
  e.subscribe([&](int) { ++a; }, &keyA);
  e.subscribe([&](int) { ++b; }, &keyB);
  e.unsubscribeKey(&keyA);
  e.raise(1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  e.unsubscribeKey(&keyA);  // absent: nothing happens
  e.unsubscribeKey(&keyB);
  EXPECT_FALSE(e.hasSubscribers());
}

TEST(Random, SameSeedSameSequence) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    // Gathered over 100 draws, as two different seeds may well agree on a single one.
    differs |= x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, InclusiveRangeIsUniformOverBothEnds) {
  engine::Random r(7);
  std::map<int, int> counts;
  // Nine values share 90000 draws, so each is expected 10000 times, give or take 500. Chance alone
  // strays by about 94, which leaves the limit wide.
  const int n = 90000;
  for (int i = 0; i < n; ++i) counts[r.rangeInclusive(0, 8)]++;
  ASSERT_EQ(counts.size(), 9u);
  EXPECT_EQ(counts.begin()->first, 0);
  EXPECT_EQ(counts.rbegin()->first, 8);
  for (auto& [v, c] : counts) EXPECT_NEAR(c, n / 9, n / 9 * 0.05) << v;
}

// The integer range leaves out its upper end, so 3 to 6 yields 3, 4 and 5; the float range may
// touch both ends. With equal ends the integer form returns that value.
TEST(Random, RangesStayInBounds) {
  engine::Random r(1);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    int v = r.range(3, 6);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 6);
    seen.insert(v);
    float f = r.range(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
    EXPECT_LE(glm::length(r.insideUnitSphere()), 1.0f);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(r.range(5, 5), 5);  // empty range
}

TEST(LogCapture, SeesLinesWithTheirLevel) {
  // Must exist before the lines are logged, and the exact count of three means no other line may
  // slip in.
  engine::LogCapture capture;
  engine::Log::info("hello");
  engine::Log::warning("careful");
  engine::Log::error("broken");
  EXPECT_TRUE(capture.containsExactly("careful"));
  EXPECT_EQ(capture.count(engine::LogLevel::Error), 1);
  EXPECT_EQ(capture.lines().size(), 3u);
}

}  // namespace

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"

namespace {
TEST(Layers, NamesAndMasks) {
  engine::Engine e;
  EXPECT_EQ(engine::Layers::nameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(engine::Layers::nameToLayer("MiniMapTest"), -1);
  EXPECT_EQ(engine::Layers::nameToLayer(""), -1);
  engine::Layers::setName(9, "MiniMapTest");
  // A mask has 32 bits, so layers run from 0 to 31 and 32 is the first number outside.
  engine::Layers::setName(32, "OutOfRange");  // ignored
  EXPECT_EQ(engine::Layers::nameToLayer("MiniMapTest"), 9);
  EXPECT_EQ(engine::Layers::nameToLayer("OutOfRange"), -1);
  // The unknown name adds no bit: 1 for layer 0 and 512 for layer 9 make 513.
  EXPECT_EQ(engine::Layers::getMask({"Default", "MiniMapTest", "nope"}), (1u << 0) | (1u << 9));
  EXPECT_EQ(engine::Layers::layerToName(40), "");
  EXPECT_EQ(engine::Layers::layerToName(-1), "");
}
}  // namespace
