#pragma once
// Draws the object's MeshFilter mesh with a material: its own, or a shared one when set.
// Disabling the component hides it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  Material material;
  // When set, drawn with this material instead of its own; changes to it show on every renderer
  // that shares it.
  std::shared_ptr<MaterialAsset> sharedMaterial;

  // The material it draws with.
  Material& drawnMaterial() { return sharedMaterial ? sharedMaterial->material : material; }
  const Material& drawnMaterial() const {
    return sharedMaterial ? sharedMaterial->material : material;
  }

  void describe(Fields& f) override;
};

}  // namespace engine
