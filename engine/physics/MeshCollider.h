#pragma once
// A triangle mesh. Non-convex meshes are static (or kinematic); `convex` wraps the vertices in a
// hull so the mesh can move with a dynamic body.

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  const std::shared_ptr<CollisionMesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<CollisionMesh> mesh);
  // Convenience: a private mesh from a triangle list.
  void setTriangles(std::vector<Vector3> vertices, std::vector<int> triangles);
  bool convex() const { return convex_; }
  void setConvex(bool on);

  Bounds bounds() const override;
  Vector3 closestPoint(const Vector3& p) const override;
  ColliderShape shape() const override { return ColliderShape::Mesh; }
  float volume() const override;
  void describe(Fields& f) override;

 private:
  std::shared_ptr<CollisionMesh> mesh_;
  bool convex_ = false;
};

}  // namespace engine
