/*
 * Checks figures measured from an engine and from the process by taking a reading, adding objects
 * or touched memory, and comparing the next reading with the first.
 */
#include "game/bot/LiveFigures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

TEST(LiveFigures, CountsTheObjectsOfTheLoadedScenes) {
  engine::Engine engine;
  const size_t before = bot::LiveFigures::measure(engine).objects;
  for (const char* name : {"A", "B", "C"}) engine::GameObject::create(name);
  EXPECT_EQ(bot::LiveFigures::measure(engine).objects, before + 3);
  EXPECT_EQ(bot::LiveFigures::measure(engine).delayedCalls, 0u);
  EXPECT_EQ(bot::LiveFigures::measure(engine).routines, 0u);
}

TEST(LiveFigures, ResidentMemoryFollowsWhatIsTouched) {
  const size_t before = bot::LiveFigures::residentMemoryKiB();
  ASSERT_GT(before, 0u);
  constexpr size_t kBytes = 64u << 20;
  auto block = std::make_unique<char[]>(kBytes);
  std::memset(block.get(), 1, kBytes);  // pages count once written
  const size_t after = bot::LiveFigures::residentMemoryKiB();
  // The block is 65536 KiB, so growth of 58982 KiB is enough to pass; the tenth left out absorbs
  // other pages being released meanwhile.
  EXPECT_GE(after, before + (kBytes >> 10) * 9 / 10) << before << " KiB, then " << after;
  EXPECT_EQ(block[kBytes - 1], 1);
}

}  // namespace
