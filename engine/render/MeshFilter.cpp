/*
 * Registers the mesh filter component and exposes its primitive choice.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

SKYWAY_REGISTER(MeshFilter);

void MeshFilter::describe(Fields& f) {
  f("mesh", mesh);
}

}  // namespace engine
