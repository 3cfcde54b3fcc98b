// The skyway executable: builds the scene list, opens the save data and runs the game loop.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "app/Options.h"
#include "app/SceneList.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool loadStartScene(engine::SceneManager& scenes, const std::string& scene) {
  char* end = nullptr;
  long index = std::strtol(scene.c_str(), &end, 10);
  if (end && *end == '\0' && !scene.empty())
    return scenes.loadSceneImmediately(static_cast<int>(index));
  return scenes.loadSceneImmediately(scene);
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  if (auto code = app::parseOptions(argc, argv, options)) return *code;

  engine::EngineOptions engineOptions;
  engineOptions.seed = options.seed;
  engine::Engine engine(engineOptions);
  engine.sceneManager().setBuildList(app::buildList());

  if (!loadStartScene(engine.sceneManager(), options.scene)) {
    std::fprintf(stderr, "skyway: cannot start scene '%s'\n", options.scene.c_str());
    return 2;
  }

  const int frames = options.frames.value_or(600);
  std::printf("skyway: no window yet; running the headless game loop on scene '%s' for %d frames\n",
              engine.activeScene().name().c_str(), frames);
  engine.run(frames, kFrame);
  std::printf("skyway: ran %d frames (%.2f s of game time), seed %llu, scene '%s', %zu objects\n",
              frames, engine::Time::time(), static_cast<unsigned long long>(options.seed),
              engine.activeScene().name().c_str(), engine.activeScene().objectCount());
  return 0;
}
