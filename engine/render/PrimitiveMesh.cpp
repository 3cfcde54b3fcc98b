/*
 * Builds the vertices, normals, texture coordinates and triangles of the built-in shapes. build()
 * picks a shape and appends flat faces, a round body or a cylinder to one mesh, then measures its
 * bounding radius. Curved sides are laid out as rows of vertices that joinRows() links into
 * triangles. get() serves shared copies built once.
 */
#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr int kSegments = 24;  // around the axis
// Must stay even: addRoundBody() splits the body at ring kRings / 2, which is the equator only
// then.
constexpr int kRings = 12;     // pole to pole

// A flat rectangle with centre c, half extents along a (texture u) and b (texture v).
void addFace(PrimitiveMesh& m, Vector3 c, Vector3 a, Vector3 b, Vector3 n) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({c - a - b, n, {0, 0}});
  m.vertices.push_back({c + a - b, n, {1, 0}});
  m.vertices.push_back({c + a + b, n, {1, 1}});
  m.vertices.push_back({c - a + b, n, {0, 1}});
  // The winding follows n, whichever way a and b turn. For the plane, cross((5,0,0), (0,0,5)) is
  // (0,-25,0), against the upward normal, so the second order is used.
  if (glm::dot(glm::cross(a, b), n) >= 0)
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// Rows of vertices joined into quads; rows run from bottom to top and columns turn from +Z
// towards +X, so (column step, row step) faces outwards.
void joinRows(PrimitiveMesh& m, uint32_t first, int rows, int columns) {
  // A row holds one vertex more than it has columns, because the seam is stored twice, with u = 0
  // and u = 1.
  auto stride = static_cast<uint32_t>(columns + 1);
  for (int r = 0; r < rows - 1; ++r)
    for (int c = 0; c < columns; ++c) {
      // With 24 columns and first = 0, row 1 and column 2 give i0 = 27, i1 = 28, i2 = 52 and i3 =
      // 53.
      uint32_t i0 = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
      uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      m.indices.insert(m.indices.end(), {i0, i1, i2, i1, i3, i2});
    }
}

// A sphere of radius r split at the equator and the halves moved apart by `stretch`.
void addRoundBody(PrimitiveMesh& m, float r, float stretch) {
  auto first = static_cast<uint32_t>(m.vertices.size());
  int rows = 0;
  for (int ring = 0; ring <= kRings; ++ring) {
    float lat = -math::kPi / 2 + math::kPi * static_cast<float>(ring) / kRings;
    // The equator appears twice on a capsule so the cylinder part has straight sides.
    int copies = (stretch > 0 && ring == kRings / 2) ? 2 : 1;
    for (int k = 0; k < copies; ++k) {
      // The first equator copy belongs to the lower half and the second to the upper. With r = 0.5
      // and stretch = 1 the poles land at -1 and 1, making the capsule 2 high; with stretch 0
      // nothing moves.
      float shift =
          stretch * ((ring < kRings / 2 || (ring == kRings / 2 && k == 0)) ? -0.5f : 0.5f);
      for (int s = 0; s <= kSegments; ++s) {
        float phi = 2 * math::kPi * static_cast<float>(s) / kSegments;
        Vector3 n{std::cos(lat) * std::sin(phi), std::sin(lat), std::cos(lat) * std::cos(phi)};
        m.vertices.push_back(
            {n * r + Vector3{0, shift, 0},
             n,
             {static_cast<float>(s) / kSegments, static_cast<float>(ring) / kRings}});
      }
      // Counts the rows really written, 13 for a sphere and 14 for a capsule, since joinRows()
      // needs the doubled equator included.
      ++rows;
    }
  }
  joinRows(m, first, rows, kSegments);
}

void addCylinder(PrimitiveMesh& m, float r, float h) {
  auto first = static_cast<uint32_t>(m.vertices.size());
  for (int row = 0; row < 2; ++row)
    for (int s = 0; s <= kSegments; ++s) {
      float phi = 2 * math::kPi * static_cast<float>(s) / kSegments;
      Vector3 n{std::sin(phi), 0, std::cos(phi)};
      m.vertices.push_back({n * r + Vector3{0, row ? h / 2 : -h / 2, 0},
                            n,
                            {static_cast<float>(s) / kSegments, static_cast<float>(row)}});
    }
  joinRows(m, first, 2, kSegments);
  // The caps get their own rim vertices, because their normals point along the axis while those of
  // the side point outwards.
  for (float side : {-1.0f, 1.0f}) {
    Vector3 n{0, side, 0};
    auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({Vector3{0, side * h / 2, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= kSegments; ++s) {
      float phi = 2 * math::kPi * static_cast<float>(s) / kSegments;
      Vector3 d{std::sin(phi), 0, std::cos(phi)};
      m.vertices.push_back(
          {d * r + Vector3{0, side * h / 2, 0}, n, {0.5f + d.x / 2, 0.5f + d.z / 2}});
    }
    for (uint32_t s = 0; s < kSegments; ++s) {
      uint32_t a = centre + 1 + s, b = a + 1;
      // Rim vertices turn from +Z towards +X, which is the outward order seen from above; the
      // bottom cap needs it reversed.
      if (side > 0)
        m.indices.insert(m.indices.end(), {centre, a, b});
      else
        m.indices.insert(m.indices.end(), {centre, b, a});
    }
  }
}

}  // namespace

PrimitiveMesh PrimitiveMesh::build(PrimitiveType type) {
  PrimitiveMesh m;
  switch (type) {
    case PrimitiveType::Box: {
      const Vector3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
      addFace(m, x, -z, y, {1, 0, 0});
      addFace(m, -x, z, y, {-1, 0, 0});
      addFace(m, y, x, -z, {0, 1, 0});
      addFace(m, -y, x, z, {0, -1, 0});
      addFace(m, z, x, y, {0, 0, 1});
      addFace(m, -z, -x, y, {0, 0, -1});
      break;
    }
    case PrimitiveType::Sphere:
      addRoundBody(m, 0.5f, 0);
      break;
    case PrimitiveType::Capsule:
      addRoundBody(m, 0.5f, 1.0f);
      break;
    case PrimitiveType::Cylinder:
      addCylinder(m, 0.5f, 2.0f);
      break;
    case PrimitiveType::Plane:
      addFace(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
      break;
    case PrimitiveType::Quad:
      addFace(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
      break;
  }
  // The farthest vertex sets the radius: about 0.866 for the box and 7.07 for the plane.
  // RenderList scales it for view culling.
  for (const MeshVertex& v : m.vertices)
    m.boundingRadius = std::max(m.boundingRadius, glm::length(v.position));
  return m;
}

const PrimitiveMesh& PrimitiveMesh::get(PrimitiveType type) {
  // The order must match PrimitiveType, whose value is the index. The first call builds the whole
  // table, and the returned references stay valid while the program runs.
  static const std::array<PrimitiveMesh, 6> cache = {
      build(PrimitiveType::Box),      build(PrimitiveType::Sphere), build(PrimitiveType::Capsule),
      build(PrimitiveType::Cylinder), build(PrimitiveType::Plane),  build(PrimitiveType::Quad)};
  return cache[static_cast<size_t>(type)];
}

}  // namespace engine
