/*
 * Loads single-root template files into the engine's template scene and remembers each root by
 * path, so later calls return the same object. Failures aren't cached, so the next call reads the
 * file again.
 */
#include "engine/io/TemplateLibrary.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SceneFile.h"

namespace engine {

GameObject* TemplateLibrary::load(const std::string& path, std::string* errorOut) {
  if (auto it = cache_.find(path); it != cache_.end()) {
    if (GameObject* g = it->second.get()) return g;
    // The stale entry has to go, because the emplace below wouldn't replace an existing key.
    cache_.erase(it);  // destroyed since: read it again
  }
  std::string error;
  auto fail = [&]() -> GameObject* {
    Log::error(fmt::format("Template couldn't be loaded: {}", error));
    if (errorOut) *errorOut = error;
    return nullptr;
  };
  std::unique_ptr<SceneFile> file = SceneFile::read(path, error);
  if (!file) return fail();
  // Checked before building, so a rejected file adds nothing to the template scene.
  if (file->rootCount() != 1) {
    error = fmt::format("{}: a template holds exactly one root object, found {}", path,
                        file->rootCount());
    return fail();
  }
  SceneLoadResult result = file->build(engine().templateScene());
  if (!result.ok()) {
    error = result.error;
    return fail();
  }
  cache_.emplace(path, Ref<GameObject>(result.roots.front()));
  return result.roots.front();
}

}  // namespace engine
