/*
 * Resolves asset paths to shared objects through one process-wide library. A load tries the cache
 * first, then picks a loader by prefix, two-part extension or plain extension, in that order, and
 * caches what it returns.
 */
#include "engine/core/Asset.h"

namespace engine {

AssetLibrary& AssetLibrary::instance() {
  static AssetLibrary lib;
  return lib;
}

void AssetLibrary::addLoader(std::string prefixOrExtension, Loader loader) {
  loaders_[std::move(prefixOrExtension)] = std::move(loader);
}

// Replaces whatever the path held before. The asset must not be null, and its own path is set
// before the string is moved into the key.
void AssetLibrary::put(std::string path, std::shared_ptr<Asset> asset) {
  asset->setPath(path);
  cache_[std::move(path)] = std::move(asset);
}

std::shared_ptr<Asset> AssetLibrary::load(std::string_view path, std::string& error) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  const Loader* loader = nullptr;
  if (auto colon = path.find(':'); colon != std::string_view::npos) {
    // The colon is part of the key, so "clip:walk" looks up "clip:".
    if (auto it = loaders_.find(path.substr(0, colon + 1)); it != loaders_.end())
      loader = &it->second;
  }
  if (!loader) {
    // A two-part extension (".controller.json") wins over the plain one (".json").
    const auto slash = path.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // For "a/door.controller.json" this tries ".controller.json". Requiring last > 0 keeps last -
    // 1 from wrapping when the name starts with its only dot.
    if (auto last = file.rfind('.'); last != std::string_view::npos && last > 0) {
      if (auto first = file.rfind('.', last - 1); first != std::string_view::npos) {
        if (auto it = loaders_.find(file.substr(first)); it != loaders_.end()) loader = &it->second;
      }
    }
  }
  if (!loader) {
    if (auto dot = path.rfind('.'); dot != std::string_view::npos) {
      if (auto it = loaders_.find(path.substr(dot)); it != loaders_.end()) loader = &it->second;
    }
  }
  if (!loader) {
    error = "no loader for asset '" + std::string(path) + "'";
    return nullptr;
  }
  // Failures are not cached, so a later load of the same path runs the loader again.
  auto asset = (*loader)(path, error);
  if (!asset) {
    if (error.empty()) error = "asset '" + std::string(path) + "' could not be loaded";
    return nullptr;
  }
  asset->setPath(std::string(path));
  cache_[std::string(path)] = asset;
  return asset;
}

}  // namespace engine
