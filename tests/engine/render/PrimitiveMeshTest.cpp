/*
 * Checks that each mesh PrimitiveMesh::get returns is a usable triangle list: sized as expected,
 * with unit normals, winding that agrees with those normals and a bounding radius that holds every
 * vertex. One parameterized body does all the checks, and the table at the end pairs each shape
 * with its half extents, so covering another shape takes only another row.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/PrimitiveMesh.h"

namespace {

using engine::PrimitiveType;

struct Case {
  PrimitiveType type;
  engine::Vector3 extent;  // half size along each axis
};

class PrimitiveMeshTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveMeshTest, TrianglesFaceOutwardsAndFitTheSize) {
  const auto& c = GetParam();
  const auto& m = engine::PrimitiveMesh::get(c.type);
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // The bounds start inside out, so the first vertex replaces both corners.
  engine::Vector3 lo{1e9f}, hi{-1e9f};
  for (const auto& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  EXPECT_NEAR(hi.x, c.extent.x, 1e-3f);
  EXPECT_NEAR(hi.y, c.extent.y, 1e-3f);
  EXPECT_NEAR(hi.z, c.extent.z, 1e-3f);
  EXPECT_NEAR(lo.x, -c.extent.x, 1e-3f);
  int degenerate = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& d = m.vertices[m.indices[i + 2]];
    engine::Vector3 n = glm::cross(b.position - a.position, d.position - a.position);
    // The cross product's length is twice the triangle's area, so a near-zero length means there
    // is no direction to compare.
    if (glm::length(n) < 1e-7f) {
      ++degenerate;  // pole rows collapse to a point
      continue;
    }
    // Counter-clockwise winding makes the cross product point the same way as the summed vertex
    // normals. The sum also suits smooth shapes, whose three normals differ.
    EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3;
  }
  // A quarter of the triangles may collapse at most; a mesh of 36 indices has 12 triangles, so 3
  // are allowed.
  EXPECT_LE(degenerate, static_cast<int>(m.indices.size() / 3 / 4));
  // Culling trusts the radius: every vertex must lie inside it.
  for (const auto& v : m.vertices) EXPECT_LE(glm::length(v.position), m.boundingRadius + 1e-5f);
  EXPECT_GE(m.boundingRadius, std::max({c.extent.x, c.extent.y, c.extent.z}) - 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveMeshTest,
                         ::testing::Values(Case{PrimitiveType::Box, {0.5f, 0.5f, 0.5f}},
                                           Case{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                                           Case{PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}},
                                           Case{PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}},
                                           Case{PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}},
                                           Case{PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}}));

}  // namespace
