// Opens the render demo in a window (or offscreen) for looking at it by hand.
//   render_viewer [--frames N] [--fixed] [--shot out.png] [--offscreen] [--overlay]
//                 [--city N] [--scene file.json] [--write-scene file.json]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/io/SceneFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"
#include "engine/render/demo/DemoScene.h"

int main(int argc, char** argv) {
  engine::RunOptions run;
  engine::WindowOptions win;
  int city = 0;
  bool overlay = false;
  std::string scenePath, writePath;
  // Options with a value also consume the next argument. An unknown option, or one whose value is
  // missing at the end, is passed over silently.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc)
      run.frames = std::atoi(argv[++i]);
    else if (a == "--shot" && i + 1 < argc)
      run.screenshotPath = argv[++i];
    else if (a == "--city" && i + 1 < argc)
      city = std::atoi(argv[++i]);
    else if (a == "--scene" && i + 1 < argc)
      scenePath = argv[++i];
    else if (a == "--write-scene" && i + 1 < argc)
      writePath = argv[++i];
    else if (a == "--offscreen")
      win.offscreen = true;
    else if (a == "--overlay")
      overlay = true;
    else if (a == "--fixed")
      run.frameTime = 1.0f / 60.0f;
  }
  // Set before any scene is built or read. When the variable is absent the library keeps the root
  // it already has.
  if (const char* src = std::getenv("SKYWAY_SOURCE_DIR"))
    engine::AssetLibrary::instance().setRoot(std::string(src) + "/content");
  engine::Engine engine;
  // Writing a scene finishes before a window is opened, so it needs no display; the demo is built
  // here without a renderer.
  if (!writePath.empty()) {
    engine::DemoScene::build(engine);
    std::string text, error;
    if (!engine::SceneFile::write(engine.activeScene(), text, error)) {
      std::fprintf(stderr, "render_viewer: %s\n", error.c_str());
      return 1;
    }
    // Binary mode keeps the platform from translating line endings, so the file holds exactly the
    // bytes of the text.
    FILE* f = std::fopen(writePath.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return 0;
  }
  engine::Window window;
  // The renderer attaches to an open window, so the order of these two steps is fixed.
  if (!window.open(win)) return 1;
  auto& renderer = engine.service<engine::Renderer>();
  if (!renderer.attach(window)) return 1;
  renderer.setOverlayVisible(overlay);
  // A positive city count wins over a scene file, and with neither the demo scene is built. Text
  // that atoi cannot parse gives 0 and so falls through.
  if (city > 0) {
    engine::DemoScene::buildCity(engine, city);
  } else if (!scenePath.empty()) {
    // A scene read from a file bypasses DemoScene::build, so the demo's textures are registered
    // separately, before the scene is built.
    engine::DemoScene::registerTextures(renderer);
    std::string error;
    auto file = engine::SceneFile::read(scenePath, error);
    if (!file || !file->build(engine.activeScene()).ok()) {
      std::fprintf(stderr, "render_viewer: cannot load %s %s\n", scenePath.c_str(), error.c_str());
      return 1;
    }
  } else {
    engine::DemoScene::build(engine, &renderer);
  }
  // The loop's result becomes the exit code of the process.
  return engine::WindowLoop::run(engine, window, run);
}
