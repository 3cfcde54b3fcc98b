#pragma once
// Marks its object's geometry for the navigation mesh: a box or a triangle list in the
// object's local space, or the static colliders of the object and its children (gathered by
// the physics adapter when it is linked); walkable, "Not Walkable" or a custom area.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildInput.h"

namespace engine {

enum class NavMeshSourceShape { Box, Triangles, Colliders };
SKYWAY_ENUM(NavMeshSourceShape, Box, Triangles, Colliders)

class NavMeshSource : public Component {
 public:
  NavMeshSourceShape shape = NavMeshSourceShape::Box;
  Vector3 center{0};
  Vector3 size{1};
  std::vector<Vector3> vertices;  // Triangles: local-space vertices
  std::vector<int> indices;       // three per triangle
  int area = 0;                   // NavMesh::kWalkableArea

  // Adds this object's geometry, in world space, to a build.
  void collect(NavMeshBuildInput& input) const;

  // Makes sure navigation exists to hear the scene load that builds the mesh.
  void onEnable() override;
  void describe(Fields& f) override;
};

}  // namespace engine
