/*
 * Hands one object's box or triangle list to a navigation build together with its local-to-world
 * matrix, and asks for the navigation service when enabled so that it can answer a scene load.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationService.h"

namespace engine {

SKYWAY_REGISTER(NavMeshSource);

void NavMeshSource::describe(Fields& f) {
  Component::describe(f);
  f("shape", shape)("center", center)("size", size)("vertices", vertices)("indices", indices)(
      "area", area);
}

void NavMeshSource::onEnable() {
  gameObject().scene().engine().service<NavigationService>();
}

// The shapes stay in local space here; the matrix places them.
void NavMeshSource::collect(NavMeshBuildInput& input) const {
  const Matrix4x4& toWorld = transform().localToWorldMatrix();
  if (shape == NavMeshSourceShape::Box)
    input.addBox(center, size, area, toWorld);
  else if (shape == NavMeshSourceShape::Triangles)
    input.addTriangles(vertices, indices, area, toWorld);
  // Colliders: added by the collector that knows the physics types.
}

}  // namespace engine
