#pragma once
// Triangles for a MeshCollider, shareable between colliders and nameable by path.

#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class CollisionMesh : public Asset {
 public:
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle, any winding

  size_t triangleCount() const { return triangles.size() / 3; }
  // Bumped by callers after editing so colliders rebuild their shapes.
  uint32_t version = 0;
};

}  // namespace engine
