#pragma once
// Vertex data of the built-in primitives. Sizes: box 1 unit, sphere 1 across, capsule and
// cylinder 2 high and 1 across, plane 10 x 10 facing up, quad 1 x 1 facing -Z.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshFilter.h"

namespace engine {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

struct PrimitiveMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles; cross(b - a, c - a) points along the outside
  float boundingRadius = 0;       // around the local origin

  static const PrimitiveMesh& get(PrimitiveType type);
  static PrimitiveMesh build(PrimitiveType type);
};

}  // namespace engine
