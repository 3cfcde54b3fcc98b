// Test entry point: the engine's console log stays quiet unless SKYWAY_TEST_LOG is set, so test
// output shows failures, not the game's diagnostics.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("SKYWAY_TEST_LOG")) engine::Log::setConsole(false);
  return RUN_ALL_TESTS();
}
