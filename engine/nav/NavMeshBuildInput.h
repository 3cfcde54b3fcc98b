#pragma once
// The geometry a navigation mesh is built from: world-space triangles with an area each, plus
// area volumes that re-mark the walkable surface inside their footprint (a "Not Walkable" box
// on the floor, a custom-area patch).

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavMeshBuildInput {
 public:
  // A vertical prism over a convex footprint (x, z), from minY to maxY.
  struct Volume {
    std::vector<Vector2> footprint;
    float minY = 0;
    float maxY = 0;
    int area = 0;
    // A closed solid: Recast only sees surfaces, so the floor enclosed by it is cleared (from
    // its bottom to a step below its top) instead of being marked with `area`.
    bool solid = false;
  };

  // Triangles (three indices each) transformed by `toWorld`. Geometry of a non-walkable or
  // custom area is rasterized as solid and also marks its footprint with the area.
  // With `faceUp`, triangles seen from below are turned over first: for meshes of any winding,
  // whose floors would otherwise count as ceilings.
  void addTriangles(std::span<const Vector3> vertices, std::span<const int> indices, int area,
                    const Matrix4x4& toWorld = Matrix4x4{1}, bool faceUp = false);
  // A solid box of `size` around `center`, both in the local space of `toWorld`.
  void addBox(const Vector3& center, const Vector3& size, int area,
              const Matrix4x4& toWorld = Matrix4x4{1});
  void addVolume(Volume volume);

  bool empty() const { return indices_.empty(); }
  size_t triangleCount() const { return areas_.size(); }
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<int>& areas() const { return areas_; }
  const std::vector<Volume>& volumes() const { return volumes_; }
  // World bounds of all triangles; false when there are none.
  bool bounds(Vector3& min, Vector3& max) const;

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> indices_;
  std::vector<int> areas_;
  std::vector<Volume> volumes_;
};

}  // namespace engine
