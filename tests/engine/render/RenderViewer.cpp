// Opens the render demo in a window (or offscreen) for looking at it by hand.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"
#include "engine/render/demo/DemoScene.h"

int main(int argc, char** argv) {
  engine::RunOptions run;
  engine::WindowOptions win;
  int city = 0;
  bool overlay = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc)
      run.frames = std::atoi(argv[++i]);
    else if (a == "--shot" && i + 1 < argc)
      run.screenshotPath = argv[++i];
    else if (a == "--city" && i + 1 < argc)
      city = std::atoi(argv[++i]);
    else if (a == "--offscreen")
      win.offscreen = true;
    else if (a == "--overlay")
      overlay = true;
    else if (a == "--fixed")
      run.frameTime = 1.0f / 60.0f;
  }
  if (const char* src = std::getenv("SKYWAY_SOURCE_DIR"))
    engine::AssetLibrary::instance().setRoot(std::string(src) + "/content");
  engine::Engine engine;
  engine::Window window;
  if (!window.open(win)) return 1;
  auto& renderer = engine.service<engine::Renderer>();
  if (!renderer.attach(window)) return 1;
  renderer.setOverlayVisible(overlay);
  if (city > 0)
    engine::DemoScene::buildCity(engine, city);
  else
    engine::DemoScene::build(engine, &renderer);
  return engine::WindowLoop::run(engine, window, run);
}
