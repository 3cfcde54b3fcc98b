// Any input to the scene loader ends in objects or in an error message: no crash, no hang, no
// sanitizer report. Whatever loads must also write out and load again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneFile.h"
#include "tests/engine/io/AllKinds.h"

namespace {

engine::Engine& fuzzEngine() {
  static engine::Engine* e = [] {
    engine::Log::setConsole(false);
    engine::AssetLibrary::instance().put("sounds/click.wav",
                                         std::make_shared<engine::test::TestClip>());
    return new engine::Engine();
  }();
  return *e;
}

void clear(engine::Engine& engine) {
  for (engine::GameObject* root : engine.activeScene().rootObjects())
    engine::Object::destroyImmediate(root);
  // A frame lets the engine drop its bookkeeping of the destroyed components.
  engine.step(0.0f);
}

[[noreturn]] void broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& engine = fuzzEngine();
  engine::Scene& scene = engine.activeScene();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string error;
  auto file = engine::SceneFile::parse(text, "fuzz.json", error);
  if (!file) {
    if (error.empty()) broken("parse failed without a message", "");
    return 0;
  }
  engine::SceneLoadResult loaded = file->build(scene);
  if (!loaded.ok()) {
    if (scene.objectCount() != 0) broken("a failed build left objects behind", loaded.error);
    engine.step(0.0f);
    return 0;
  }

  std::string written;
  if (!engine::SceneFile::write(scene, written, error)) broken("write failed", error);
  clear(engine);
  auto again = engine::SceneFile::parse(written, "written.json", error);
  if (!again) broken("written text does not parse", error);
  engine::SceneLoadResult reloaded = again->build(scene);
  if (!reloaded.ok()) broken("written text does not load", reloaded.error);
  clear(engine);
  return 0;
}
