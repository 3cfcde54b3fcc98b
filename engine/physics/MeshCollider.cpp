/*
 * Answers bounds and nearest-point queries by transforming the shared mesh's vertices to world
 * space on every call, so the cost grows with the mesh. closestPoint runs closestOnTriangle over
 * each triangle and keeps the nearest result. A missing or empty mesh collapses to the object's
 * position.
 */
#include "engine/physics/MeshCollider.h"

#include <limits>

#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(MeshCollider).base<Collider>();

namespace {

// Nearest point of triangle abc to p, by the triangle's Voronoi regions.
Vector3 closestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  // d1 and d2 measure p along the two edges from a; neither positive means corner a is nearest.
  if (d1 <= 0 && d2 <= 0) return a;
  const Vector3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // d1 - d3 equals the squared length of ab, so the quotient is the fraction along the edge. With
  // a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-1,0), d1 = 4 and d3 = -12 give 4/16, the
  // point (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const Vector3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  // The same test for edge bc: the two differences add up to its squared length.
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // No corner or edge matched, so p projects inside the face; va, vb and vc divided by their sum
  // are the weights of a, b and c.
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

void MeshCollider::setSharedMesh(std::shared_ptr<CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  shapeChanged();
}

void MeshCollider::setTriangles(std::vector<Vector3> vertices, std::vector<int> triangles) {
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = std::move(vertices);
  mesh->triangles = std::move(triangles);
  // A new mesh is made instead of editing the current one, so other colliders sharing the old mesh
  // keep their triangles.
  setSharedMesh(std::move(mesh));
}

void MeshCollider::setConvex(bool on) {
  convex_ = on;
  shapeChanged();
}

Bounds MeshCollider::bounds() const {
  const Transform& t = transform();
  if (!mesh_ || mesh_->vertices.empty()) return Bounds{t.position(), Vector3{0}};
  // Starts at a real vertex, because starting at the object's position would stretch the box to
  // include it.
  Bounds b{t.transformPoint(mesh_->vertices[0]), Vector3{0}};
  for (const Vector3& v : mesh_->vertices) b.encapsulate(t.transformPoint(v));
  return b;
}

Vector3 MeshCollider::closestPoint(const Vector3& p) const {
  const Transform& t = transform();
  if (!mesh_ || mesh_->triangleCount() == 0) return t.position();
  Vector3 best = p;
  float bestDist = std::numeric_limits<float>::max();
  const auto& v = mesh_->vertices;
  const auto& idx = mesh_->triangles;
  // An incomplete triple at the end is left out: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector3 q =
        closestOnTriangle(p, t.transformPoint(v[idx[i]]), t.transformPoint(v[idx[i + 1]]),
                          t.transformPoint(v[idx[i + 2]]));
    // Squared distances order the same way as distances and need no square root.
    const float d = math::sqrMagnitude(q - p);
    if (d < bestDist) {
      bestDist = d;
      best = q;
    }
  }
  return best;
}

float MeshCollider::volume() const {
  // Bounding-box volume: only used to share mass out, where a rough figure does.
  const Vector3 s = bounds().size();
  return s.x * s.y * s.z;
}

void MeshCollider::describe(Fields& f) {
  Collider::describe(f);
  f("sharedMesh", mesh_)("convex", convex_);
}

}  // namespace engine
