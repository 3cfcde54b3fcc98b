// Test entry point: the engine's console log stays quiet unless SKYWAY_TEST_LOG is set, so test
// output shows failures, not the game's diagnostics; assets come from the source tree's content
// folder wherever CTest runs the binary.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("SKYWAY_TEST_LOG")) engine::Log::setConsole(false);
  if (const char* src = std::getenv("SKYWAY_SOURCE_DIR"))
    engine::AssetLibrary::instance().setRoot(std::string(src) + "/content");
  return RUN_ALL_TESTS();
}
