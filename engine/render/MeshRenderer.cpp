/*
 * Registers the mesh renderer and exposes its own and shared materials.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

SKYWAY_REGISTER(MeshRenderer);

void MeshRenderer::describe(Fields& f) {
  f("material", material)("sharedMaterial", sharedMaterial);
}

}  // namespace engine
