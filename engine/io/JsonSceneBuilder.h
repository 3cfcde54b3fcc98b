#pragma once
// Builds the scenes of the build list from "<contentRoot>/scenes/<name>.json".

#include <string>

#include "engine/core/SceneManager.h"

namespace engine {

class JsonSceneBuilder : public SceneBuilder {
 public:
  explicit JsonSceneBuilder(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {}

  // Reads and parses the file; touches no engine state. A scene without a file fails with
  // the error "no scene file", so the app can decide what to do.
  std::unique_ptr<PreparedScene> prepare(const std::string& name, std::atomic<float>& progress,
                                         std::string& error) override;
  // Creates the objects; an error in the file is logged and the scene stays empty.
  void build(Scene& scene, PreparedScene& prepared) override;

  std::string scenePath(const std::string& name) const;
  const std::string& lastError() const { return lastError_; }

 private:
  std::string contentRoot_;
  std::string lastError_;
};

}  // namespace engine
