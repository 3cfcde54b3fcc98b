/*
 * Loads a scene in two steps: prepare finds and parses the file without touching a scene, and
 * build later turns the parsed result into objects.
 */
#include "engine/io/JsonSceneBuilder.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/SceneFile.h"

namespace engine {

std::string JsonSceneBuilder::scenePath(const std::string& name) const {
  // With content root "assets", the name "Level1" gives "assets/scenes/Level1.json".
  return (std::filesystem::path(contentRoot_) / "scenes" / (name + ".json")).string();
}

std::unique_ptr<PreparedScene> JsonSceneBuilder::prepare(const std::string& name,
                                                         std::atomic<float>& progress,
                                                         std::string& error) {
  const std::string path = scenePath(name);
  std::error_code ec;
  // The error_code overload reports failure without throwing, so a missing file and a directory of
  // that name both end here.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "no scene file";
    return nullptr;
  }
  progress = 0.1f;
  std::unique_ptr<SceneFile> file = SceneFile::read(path, error);
  progress = 1.0f;
  return file;
}

void JsonSceneBuilder::build(Scene& scene, PreparedScene& prepared) {
  auto* file = dynamic_cast<SceneFile*>(&prepared);
  if (!file) {
    lastError_ = "prepared scene is not a scene file";
    Log::error(lastError_);
    return;
  }
  SceneLoadResult result = file->build(scene);
  // Also clears the previous error when this build succeeds.
  lastError_ = result.error;
  if (!result.ok()) Log::error(fmt::format("Scene couldn't be built: {}", result.error));
}

}  // namespace engine
