#include "engine/render/MaterialAsset.h"

#include <string>

namespace engine {

namespace {

// Scene files name shared materials by path: "material:" followed by the name.
const bool registered = [] {
  AssetLibrary::instance().addLoader(
      std::string(MaterialAsset::kPrefix),
      [](std::string_view path, std::string& error) -> std::shared_ptr<Asset> {
        if (path.size() <= MaterialAsset::kPrefix.size()) {
          error = "a shared material needs a name after \"material:\"";
          return nullptr;
        }
        return std::make_shared<MaterialAsset>();
      });
  return true;
}();

}  // namespace

std::shared_ptr<MaterialAsset> MaterialAsset::named(std::string_view name) {
  std::string error;
  auto asset = AssetLibrary::instance().load(std::string(kPrefix) + std::string(name), error);
  if (auto m = std::dynamic_pointer_cast<MaterialAsset>(asset)) return m;
  // Empty name, or the path taken by another kind of asset: a private material, not null.
  return std::make_shared<MaterialAsset>();
}

}  // namespace engine
