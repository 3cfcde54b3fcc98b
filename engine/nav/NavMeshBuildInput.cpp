/*
 * Gathers level geometry in world space and derives the prisms that later change the area of the
 * surface inside them. addBox builds on addTriangles, which adds an area prism for anything not
 * plain walkable, so one box can yield two volumes: its area and its solid inside. Footprints are
 * hulls on the ground plane, where a Vector2 holds x and world z.
 */
#include "engine/nav/NavMeshBuildInput.h"

#include <algorithm>
#include <limits>

#include "engine/nav/NavMesh.h"

namespace engine {

namespace {

float cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise convex hull (monotone chain); collinear points are dropped.
std::vector<Vector2> convexHull(std::vector<Vector2> pts) {
  // The chain needs its points ordered by x, then y; equal points become neighbours, so unique can
  // remove them.
  std::sort(pts.begin(), pts.end(),
            [](const Vector2& a, const Vector2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return pts;
  std::vector<Vector2> hull(pts.size() * 2);
  size_t k = 0;
  for (const Vector2& p : pts) {
    while (k >= 2 && cross2(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // The upper chain runs back from the second last point; t keeps it from popping the finished
  // lower chain. It ends on the start point again, which the resize drops.
  for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k - 1);
  return hull;
}

}  // namespace

void NavMeshBuildInput::addTriangles(std::span<const Vector3> vertices,
                                     std::span<const int> indices, int area,
                                     const Matrix4x4& toWorld, bool faceUp) {
  // Taken before the append: with 8 vertices already stored, this call's index 2 becomes 10.
  const int base = static_cast<int>(vertices_.size());
  float minY = std::numeric_limits<float>::max(), maxY = std::numeric_limits<float>::lowest();
  std::vector<Vector2> footprint;
  for (const Vector3& v : vertices) {
    const Vector3 w = Vector3(toWorld * Vector4(v, 1.0f));
    vertices_.push_back(w);
    minY = std::min(minY, w.y);
    maxY = std::max(maxY, w.y);
    footprint.emplace_back(w.x, w.z);
  }
  const int count = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A bad triple is skipped whole, so indices_ keeps exactly three entries for each one in
    // areas_.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    const Vector3 n = glm::cross(
        vertices_[static_cast<size_t>(base + b)] - vertices_[static_cast<size_t>(base + a)],
        vertices_[static_cast<size_t>(base + c)] - vertices_[static_cast<size_t>(base + a)]);
    // A negative n.y means the triangle faces down; swapping two corners reverses its normal.
    if (faceUp && n.y < 0)
      indices_.insert(indices_.end(), {base + a, base + c, base + b});
    else
      indices_.insert(indices_.end(), {base + a, base + b, base + c});
    areas_.push_back(area);
  }
  if (area != NavMesh::kWalkableArea && !vertices.empty()) {
    Volume v;
    v.footprint = convexHull(std::move(footprint));
    v.minY = minY;
    v.maxY = maxY;
    v.area = area;
    // Fewer than three hull points means the geometry is edge-on from above, such as an upright
    // wall, with no ground to mark.
    if (v.footprint.size() >= 3) addVolume(std::move(v));
  }
}

void NavMeshBuildInput::addBox(const Vector3& center, const Vector3& size, int area,
                               const Matrix4x4& toWorld) {
  const Vector3 h = size * 0.5f;
  std::vector<Vector3> corners;
  // Bits 0, 1 and 2 of i pick the +x, +y and +z side: corner 6 is (-x, +y, +z).
  for (int i = 0; i < 8; ++i)
    corners.push_back(center +
                      Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  // Outward-facing (counter-clockwise seen from outside) so the top faces count as floor.
  static const int faces[] = {
      2, 6, 7, 2, 7, 3,  // top (+y)
      0, 1, 5, 0, 5, 4,  // bottom
      0, 2, 3, 0, 3, 1,  // -z
      4, 5, 7, 4, 7, 6,  // +z
      0, 4, 6, 0, 6, 2,  // -x
      1, 3, 7, 1, 7, 5,  // +x
  };
  addTriangles(corners, faces, area, toWorld);
  Volume inside;
  inside.solid = true;
  inside.minY = std::numeric_limits<float>::max();
  inside.maxY = std::numeric_limits<float>::lowest();
  std::vector<Vector2> footprint;
  for (const Vector3& c : corners) {
    const Vector3 w = Vector3(toWorld * Vector4(c, 1.0f));
    footprint.emplace_back(w.x, w.z);
    inside.minY = std::min(inside.minY, w.y);
    inside.maxY = std::max(inside.maxY, w.y);
  }
  inside.footprint = convexHull(std::move(footprint));
  if (inside.footprint.size() >= 3) addVolume(std::move(inside));
}

void NavMeshBuildInput::addVolume(Volume volume) {
  volumes_.push_back(std::move(volume));
}

bool NavMeshBuildInput::bounds(Vector3& min, Vector3& max) const {
  if (indices_.empty()) return false;
  min = Vector3(std::numeric_limits<float>::max());
  max = Vector3(std::numeric_limits<float>::lowest());
  // Goes through the indices, so vertices that no kept triangle uses do not widen the bounds.
  for (int i : indices_) {
    min = glm::min(min, vertices_[i]);
    max = glm::max(max, vertices_[i]);
  }
  return true;
}

}  // namespace engine
