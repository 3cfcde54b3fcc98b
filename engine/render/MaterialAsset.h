#pragma once
// A material shared by name: every renderer, in any scene, that names "material:Skin" gets the
// same one, so a change made through one shows on all (a character's skin chosen in the menu
// is the skin the gameplay character wears). Made plain on first use and kept while the program
// runs; game code or the first scene to use it sets it up.
#include <memory>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/render/Material.h"

namespace engine {

class MaterialAsset : public Asset {
 public:
  static constexpr std::string_view kPrefix = "material:";

  Material material;

  // The shared material called `name` (without the prefix); never null.
  static std::shared_ptr<MaterialAsset> named(std::string_view name);
};

}  // namespace engine
