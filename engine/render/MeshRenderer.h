#pragma once
// Draws the object's MeshFilter mesh with a material. Disabling the component hides it.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  Material material;

  void describe(Fields& f) override;
};

}  // namespace engine
