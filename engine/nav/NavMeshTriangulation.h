#pragma once
// The whole navigation mesh as triangles: welded vertices, three indices per triangle and the
// area of each triangle.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct NavMeshTriangulation {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  std::vector<int> areas;  // one per triangle
};

}  // namespace engine
