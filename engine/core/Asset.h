#pragma once
// Shared resources that components reference by path: clips, textures, animator controllers.
// Modules register a loader per asset kind; scene files store the path.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& path() const { return path_; }
  void setPath(std::string p) { path_ = std::move(p); }

 private:
  std::string path_;
};

// Finds assets by path. Loaders are tried by the path's prefix ("clip:", "texture:"...) or, for
// plain paths, by file extension; a loaded asset is cached and shared.
class AssetLibrary {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(std::string_view path, std::string& error)>;

  static AssetLibrary& instance();

  void addLoader(std::string prefixOrExtension, Loader loader);
  // The asset at `path`, or null with `error` saying why.
  std::shared_ptr<Asset> load(std::string_view path, std::string& error);
  // Puts an asset made in code under a path, so scene files can name it.
  void put(std::string path, std::shared_ptr<Asset> asset);
  void clearCache() { cache_.clear(); }

  // Folder that relative asset paths are read from (the content folder).
  void setRoot(std::string root) { root_ = std::move(root); }
  const std::string& root() const { return root_; }

 private:
  std::map<std::string, Loader, std::less<>> loaders_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
  std::string root_ = "content";
};

}  // namespace engine
