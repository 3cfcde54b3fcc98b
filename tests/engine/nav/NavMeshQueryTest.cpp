/*
 * Builds small meshes from floors, walls and boxes and checks what the NavMesh queries return on
 * them: nearest points, paths, raycasts, triangulation, area masks and costs. Expected values are
 * derived from the scene sizes, the 0.3 m cells and the agent radius, with tolerances for the
 * voxel grid. Fixtures hold an Engine and build in SetUp, so their tests start with a mesh; the
 * plain tests create their own engine where they build or query one. A change to the shared scenes
 * or to the default build settings shifts the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationService.h"
#include "tests/engine/nav/NavTestScenes.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;

namespace {

// Masks carry one bit per area index, so area 0 gives mask 1 and area 3 gives 8.
constexpr int kWalkableMask = 1 << NavMesh::kWalkableArea;
// The floor's walkable edge: its half size less the ledge cell over the drop and the agent
// radius rounded up to whole cells.
constexpr float kEdge = navtest::kFloorSize * 0.5f - 0.3f - 0.6f;
// The walkable area keeps this far from the wall: the wall's faces lie on cell boundaries and
// fill the cells on both sides, then the agent radius (0.6 m in cells) is taken off.
constexpr float kWallClearance = 0.3f + 0.6f;

class FloorWithWall : public ::testing::Test {
 protected:
  void SetUp() override {
    navtest::addFloor(input);
    navtest::addWall(input);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test queries a mesh that
    // was not built.
    ASSERT_TRUE(NavMesh::build(input));
  }
  // Constructed with the fixture, before SetUp runs, so the static NavMesh calls there already
  // have a live engine to work on.
  engine::Engine engine;
  engine::NavMeshBuildInput input;
};

float triangleArea(const Vector3& a, const Vector3& b, const Vector3& c) {
  // The cross product's length is the area of the parallelogram on the two edges; half of it is
  // the triangle, whatever its winding.
  return 0.5f * glm::length(glm::cross(b - a, c - a));
}

TEST_F(FloorWithWall, BuildsSeveralTiles) {
  auto* s = engine.findService<engine::NavigationService>();
  ASSERT_NE(s, nullptr);
  // 21 m at 0.3 m cells is 70 cells: two 64-cell tiles each way.
  EXPECT_EQ(s->mesh().tileCount(), 4);
  EXPECT_TRUE(NavMesh::hasMesh());
}

struct SampleCase {
  const char* name;
  Vector3 point;
  float radius;
  bool hit;
  Vector3 expected;  // when hit
};

// FloorWithWall is a plain test fixture, so the parameter support is mixed in separately. The mesh
// is rebuilt for each case.
class SamplePosition : public FloorWithWall, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SamplePosition, FindsTheNearestPointWithinTheRadius) {
  const SampleCase& c = GetParam();
  NavMeshHit hit;
  const bool found = NavMesh::samplePosition(c.point, hit, c.radius, NavMesh::kAllAreas);
  ASSERT_EQ(found, c.hit) << c.name;
  EXPECT_EQ(hit.hit, c.hit);
  // On a miss only the flag is checked; position, distance and mask are not looked at.
  if (!c.hit) return;
  EXPECT_NEAR(hit.position.x, c.expected.x, 0.2f) << c.name;
  EXPECT_NEAR(hit.position.y, c.expected.y, 0.15f) << c.name;
  EXPECT_NEAR(hit.position.z, c.expected.z, 0.2f) << c.name;
  EXPECT_LE(hit.distance, c.radius);
  // The distance is measured in three dimensions from the query point: the case 0.8 m above the
  // floor reports about 0.8, not 0.
  EXPECT_NEAR(hit.distance, glm::length(hit.position - c.point), 1e-3f);
  EXPECT_EQ(hit.mask, kWalkableMask);
}

INSTANTIATE_TEST_SUITE_P(
    Radius, SamplePosition,
    ::testing::Values(
        SampleCase{"on the floor", {4, 0, 4}, 0.5f, true, {4, 0, 4}},
        SampleCase{"above the floor", {-5, 0.8f, 3}, 1.0f, true, {-5, 0, 3}},
        SampleCase{
            "off the edge, inside the radius", {kEdge + 1.1f, 0, 2}, 1.5f, true, {kEdge, 0, 2}},
        SampleCase{"off the edge, just outside the radius", {kEdge + 1.1f, 0, 2}, 0.9f, false, {}},
        // The query box reaches the corner, the radius does not (1.06 * sqrt 2 = 1.5 > 1.2).
        SampleCase{"off the corner, inside the box only",
                   {kEdge + 1.06f, 0, kEdge + 1.06f},
                   1.2f,
                   false,
                   {}},
        SampleCase{"on top of the wall", {0, 2.0f, 0}, 0.5f, false, {}},
        SampleCase{"far away", {100, 0, 100}, 5.0f, false, {}},
        SampleCase{"zero radius", {4, 0, 4}, 0.0f, false, {}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "zero radius" becomes
      // "zero_radius". Two cases must not end up with the same name after the replacement.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(FloorWithWall, TriangulationCoversTheFloorLessTheWall) {
  const auto tri = NavMesh::calculateTriangulation();
  ASSERT_FALSE(tri.indices.empty());
  // One area per triangle and three indices per triangle; the loop below relies on this to index
  // both arrays.
  ASSERT_EQ(tri.indices.size(), tri.areas.size() * 3);
  float area = 0;
  for (size_t t = 0; t < tri.areas.size(); ++t) {
    const Vector3& a = tri.vertices[static_cast<size_t>(tri.indices[t * 3])];
    const Vector3& b = tri.vertices[static_cast<size_t>(tri.indices[t * 3 + 1])];
    const Vector3& c = tri.vertices[static_cast<size_t>(tri.indices[t * 3 + 2])];
    area += triangleArea(a, b, c);
    EXPECT_EQ(tri.areas[t], NavMesh::kWalkableArea);
    const Vector3 mid = (a + b + c) / 3.0f;
    EXPECT_LT(mid.y, 0.3f) << "nothing walkable on top of the wall";
    EXPECT_FALSE(std::abs(mid.x) < navtest::kWallLength * 0.5f &&
                 std::abs(mid.z) < navtest::kWallThickness * 0.5f)
        << "triangle inside the wall at " << mid.x << ", " << mid.z;
  }
  // Reduces to (2 * kEdge) squared: 19.2 * 19.2 = 368.6 square metres for the 21 m floor.
  const float floor = (navtest::kFloorSize - 2 * (navtest::kFloorSize * 0.5f - kEdge)) *
                      (navtest::kFloorSize - 2 * (navtest::kFloorSize * 0.5f - kEdge));
  // The hole is the wall's footprint grown by the clearance on all four sides. The check allows 2%
  // of the floor, about 7.4 square metres, for contours that cut corners.
  const float wall =
      (navtest::kWallLength + 2 * kWallClearance) * (navtest::kWallThickness + 2 * kWallClearance);
  EXPECT_NEAR(area, floor - wall, 0.02f * floor);
  // Vertices are welded across polygons and tiles.
  EXPECT_LT(tri.vertices.size(), tri.indices.size() / 2);
}

TEST_F(FloorWithWall, CompletePathGoesAroundTheWall) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::calculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Start, end and at least one turn between them; two corners would be a straight line through
  // the wall.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(glm::length(path.corners.front() - Vector3(0, 0, -5)), 0, 0.2f);
  EXPECT_NEAR(glm::length(path.corners.back() - Vector3(0, 0, 5)), 0, 0.2f);
  // The inner corners pass the wall's ends, not through it.
  for (size_t i = 1; i + 1 < path.corners.size(); ++i)
    EXPECT_GE(std::abs(path.corners[i].x), navtest::kWallLength * 0.5f);
  // A detour through x = 3.6 at z = 0 measures 2 * 6.16 = 12.3 m, against 10 m straight through.
  EXPECT_GT(path.length(), 2 * std::sqrt(3.6f * 3.6f + 5.0f * 5.0f) - 0.2f);
}

TEST_F(FloorWithWall, PathEndsStartOnTheMesh) {
  NavMeshPath path;
  // A stale corner, to show that a failed query clears the path instead of leaving an old result
  // in it.
  path.corners.push_back({1, 2, 3});
  // The start is 30 m above the floor, too far to be placed on the mesh. The second query fails in
  // the same way at its goal, x = 60.
  EXPECT_FALSE(NavMesh::calculatePath({0, 30, 0}, {0, 0, 5}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(NavMesh::calculatePath({0, 0, -5}, {60, 0, 5}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(FloorWithWall, RaycastStopsAtTheWall) {
  NavMeshHit hit;
  // True means the ray was blocked, false that it reached its end.
  EXPECT_TRUE(NavMesh::raycast({0, 0, -5}, {0, 0, 5}, hit, NavMesh::kAllAreas));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.z, -navtest::kWallThickness * 0.5f - kWallClearance, 0.1f);
  // The normal points back towards the start, which lies on the negative z side.
  EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
  EXPECT_NEAR(hit.distance, 5.0f - navtest::kWallThickness * 0.5f - kWallClearance, 0.1f);

  // Reuses hit on a clear line beside the wall, so the flag left by the blocked ray has to be
  // reset.
  EXPECT_FALSE(NavMesh::raycast({5, 0, -5}, {5, 0, 5}, hit, NavMesh::kAllAreas));
  EXPECT_FALSE(hit.hit);
}

TEST(NavMeshIsland, PathToADisconnectedFloorIsPartial) {
  engine::Engine engine;
  engine::NavMeshBuildInput input;
  navtest::addFloor(input);
  navtest::addFloor(input, {30, 0, 0}, 6.0f);
  ASSERT_TRUE(NavMesh::build(input));
  NavMeshPath path;
  // A partial path still returns true, so callers that need to arrive must check the status too.
  ASSERT_TRUE(NavMesh::calculatePath({0, 0, 0}, {30, 0, 0}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ASSERT_FALSE(path.corners.empty());
  // It stops at the near floor's edge closest to the goal.
  EXPECT_NEAR(path.corners.back().x, kEdge, 0.2f);
  EXPECT_NEAR(path.corners.back().z, 0.0f, 0.3f);
}

TEST(NavMeshEmpty, QueriesFailWithoutAMesh) {
  engine::Engine engine;
  engine::NavMeshBuildInput nothing;
  // Input without geometry is a failed build, not an empty mesh, hence hasMesh() stays false.
  EXPECT_FALSE(NavMesh::build(nothing));
  EXPECT_FALSE(NavMesh::hasMesh());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::samplePosition({0, 0, 0}, hit, 10, NavMesh::kAllAreas));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::calculatePath({0, 0, 0}, {1, 0, 0}, NavMesh::kAllAreas, path));
  EXPECT_TRUE(NavMesh::calculateTriangulation().vertices.empty());
}

// ---- Areas.

class AreaFloor : public ::testing::Test {
 protected:
  static constexpr int kGrass = 3;
  void SetUp() override {
    // addBox takes a centre and a full size: both boxes below span y from 0 to 0.04, thin enough
    // to act as markings on the floor. The plate covers 4.5 to 7.5 in x and z.
    navtest::addFloor(input);
    // A custom-area strip across the whole floor at x in [-1.5, 1.5].
    input.addBox({0, 0.02f, 0}, {3.0f, 0.04f, navtest::kFloorSize}, kGrass);
    // A thin not-walkable plate around (6, 0, 6).
    input.addBox({6, 0.02f, 6}, {3.0f, 0.04f, 3.0f}, NavMesh::kNotWalkableArea);
    ASSERT_TRUE(NavMesh::build(input));
  }
  engine::Engine engine;
  engine::NavMeshBuildInput input;
};

TEST_F(AreaFloor, NotWalkablePlateIsCutOut) {
  NavMeshHit hit;
  // From the plate's centre its edge is 1.5 m away, so a 1 m radius finds nothing while the 3 m
  // one below gets past the edge and the agent radius.
  EXPECT_FALSE(NavMesh::samplePosition({6, 0, 6}, hit, 1.0f, NavMesh::kAllAreas));
  // Next to it the floor is there, kept an agent radius away from the plate.
  ASSERT_TRUE(NavMesh::samplePosition({6, 0, 6}, hit, 3.0f, NavMesh::kAllAreas));
  // The larger of the two offsets is the distance measured square-wise, matching the plate's
  // shape: the point must lie at least 1.75 m from the centre along x or z.
  EXPECT_GE(std::max(std::abs(hit.position.x - 6), std::abs(hit.position.z - 6)), 1.5f + 0.25f);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::calculatePath({6, 0, 2}, {6, 0, 10}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GE(path.corners.size(), 3u) << "the path bends around the plate";
}

TEST_F(AreaFloor, MaskSelectsAreas) {
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::samplePosition({0, 0, 4}, hit, 0.5f, 1 << kGrass));
  EXPECT_EQ(hit.mask, 1 << kGrass);
  // The nearest walkable-area point is at the strip's edge, 1.5 m off, so excluding grass leaves
  // nothing within 0.5 m.
  EXPECT_FALSE(NavMesh::samplePosition({0, 0, 4}, hit, 0.5f, kWalkableMask));
  ASSERT_TRUE(NavMesh::samplePosition({-5, 0, 4}, hit, 0.5f, kWalkableMask));
  EXPECT_EQ(hit.mask, kWalkableMask);

  const auto tri = NavMesh::calculateTriangulation();
  int grass = 0;
  for (int a : tri.areas) grass += a == kGrass;
  EXPECT_GT(grass, 0);
}

TEST_F(AreaFloor, PathAcrossAnExcludedAreaIsPartial) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::calculatePath({-5, 0, -4}, {5, 0, -4}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The goal lies in walkable area, but only across the strip.
  ASSERT_TRUE(NavMesh::calculatePath({-5, 0, -4}, {5, 0, -4}, kWalkableMask, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // The strip starts at x = -1.5; the path has to end on the near side of it, with 0.1 m of
  // tolerance.
  EXPECT_LT(path.corners.back().x, -1.4f);
}

TEST_F(AreaFloor, AreaCostsSteerPaths) {
  // With grass expensive, a path along it prefers to leave it.
  NavMesh::setAreaCost(kGrass, 1.0f);
  NavMeshPath cheap;
  // Both ends lie on the strip's centre line, so with equal costs the direct route stays on grass
  // for all 16 m.
  ASSERT_TRUE(NavMesh::calculatePath({0, 0, -8}, {0, 0, 8}, NavMesh::kAllAreas, cheap));
  EXPECT_EQ(NavMesh::getAreaCost(kGrass), 1.0f);
  // Costs apply when a path is queried; the mesh is not rebuilt. Weighing length by cost, staying
  // on grass comes to 16 * 50 = 800, while crossing 1.5 m of it at each end comes to 150 plus the
  // cheap stretch.
  NavMesh::setAreaCost(kGrass, 50.0f);
  NavMeshPath dear;
  ASSERT_TRUE(NavMesh::calculatePath({0, 0, -8}, {0, 0, 8}, NavMesh::kAllAreas, dear));
  EXPECT_EQ(NavMesh::getAreaCost(kGrass), 50.0f);
  float maxOff = 0;
  for (const Vector3& c : dear.corners) maxOff = std::max(maxOff, std::abs(c.x));
  // Some corner must reach the strip's edge at 1.5 m, less a small tolerance.
  EXPECT_GT(maxOff, 1.4f);
  EXPECT_GT(dear.length(), cheap.length());
}

TEST(NavMeshAreaNames, BuiltInAndCustomNames) {
  EXPECT_EQ(NavMesh::getAreaFromName("Walkable"), 0);
  EXPECT_EQ(NavMesh::getAreaFromName("Not Walkable"), 1);
  EXPECT_EQ(NavMesh::getAreaFromName("Jump"), 2);
  EXPECT_EQ(NavMesh::getAreaFromName("Road"), -1);
  // Built-in areas keep their names: the call is refused, and "Road" stays free for index 4 below.
  EXPECT_FALSE(NavMesh::setAreaName(1, "Road"));
  EXPECT_TRUE(NavMesh::setAreaName(4, "Road"));
  EXPECT_EQ(NavMesh::getAreaFromName("Road"), 4);
  EXPECT_EQ(NavMesh::getAreaFromName(""), -1);
}

}  // namespace

namespace {

class Partitions : public ::testing::TestWithParam<engine::NavMeshPartition> {};

TEST_P(Partitions, EachBuildsAWalkableMeshAroundTheWall) {
  // Built in the test body, not in a fixture, because the partition under test has to be in the
  // settings before the build.
  engine::Engine engine;
  engine::NavMeshBuildInput input;
  navtest::addFloor(input);
  navtest::addWall(input);
  engine::NavMeshBuildSettings settings;
  settings.partition = GetParam();
  ASSERT_TRUE(NavMesh::build(input, settings));
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::calculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  NavMeshHit hit;
  // The origin is inside the wall, and the nearest walkable point is farther than 0.5 m because of
  // the 0.9 m clearance.
  EXPECT_FALSE(NavMesh::samplePosition({0, 0, 0}, hit, 0.5f, NavMesh::kAllAreas));
  EXPECT_TRUE(NavMesh::samplePosition({-8, 0, 8}, hit, 0.5f, NavMesh::kAllAreas));
}

INSTANTIATE_TEST_SUITE_P(Regions, Partitions,
                         ::testing::Values(engine::NavMeshPartition::Monotone,
                                           engine::NavMeshPartition::Watershed,
                                           engine::NavMeshPartition::Layers),
                         [](const auto& info) {
                           return std::string(engine::enumName(info.param));
                         });

}  // namespace

namespace {

TEST(NavMeshInput, FaceUpTurnsFloorsSeenFromBelow) {
  // A floor wound clockwise seen from above reads as a ceiling.
  const Vector3 v[] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // For the first triangle the edges (10, 0, 0) and (10, 0, 10) have the cross product (0, -100,
  // 0), so its normal points down.
  const int down[] = {0, 1, 2, 0, 2, 3};
  engine::Engine engine;
  engine::NavMeshBuildInput ceiling;
  ceiling.addTriangles(v, down, NavMesh::kWalkableArea);
  // No surface faces up, so nothing is walkable and the build fails as it does for empty input.
  EXPECT_FALSE(NavMesh::build(ceiling));
  engine::NavMeshBuildInput floor;
  floor.addTriangles(v, down, NavMesh::kWalkableArea, engine::Matrix4x4{1}, /*faceUp=*/true);
  ASSERT_TRUE(NavMesh::build(floor));
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::samplePosition({0, 0, 0}, hit, 0.5f, NavMesh::kAllAreas));
}

TEST(NavMeshInput, BadIndicesAreSkipped) {
  const Vector3 v[] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
  // Three triangles: the first is valid, the second uses index 7 of only three vertices, the third
  // a negative index. A bad index drops its own triangle and leaves the others.
  const int idx[] = {0, 1, 2, 0, 1, 7, -1, 0, 1};
  engine::NavMeshBuildInput input;
  input.addTriangles(v, idx, NavMesh::kWalkableArea);
  EXPECT_EQ(input.triangleCount(), 1u);
}

}  // namespace

namespace {

TEST(NavMeshInput, BoxesAreSolidWithWalkableTops) {
  engine::Engine engine;
  engine::NavMeshBuildInput input;
  navtest::addFloor(input);
  // A 6 m cube: Recast sees its faces only, so without filling it the floor inside is walkable.
  input.addBox({-4, 3, -4}, {6, 6, 6}, NavMesh::kWalkableArea);
  // A low platform a little higher than a step.
  input.addBox({5, 0.3f, 5}, {4, 0.6f, 4}, NavMesh::kWalkableArea);
  ASSERT_TRUE(NavMesh::build(input));
  NavMeshHit hit;
  // The cube spans -7 to -1 in x and z, so its sides are 3 m from this point and floor outside
  // cannot satisfy the query.
  EXPECT_FALSE(NavMesh::samplePosition({-4, 0, -4}, hit, 1.0f, NavMesh::kAllAreas))
      << "floor inside the cube";
  ASSERT_TRUE(NavMesh::samplePosition({-4, 6, -4}, hit, 0.5f, NavMesh::kAllAreas));
  EXPECT_NEAR(hit.position.y, 6, 0.15f);
  // The radius is 0.3 m and the platform's top is at 0.6 m, so a hit here could only be floor left
  // under the platform.
  EXPECT_FALSE(NavMesh::samplePosition({5, 0, 5}, hit, 0.3f, NavMesh::kAllAreas))
      << "floor under the platform";
  ASSERT_TRUE(NavMesh::samplePosition({5, 0.6f, 5}, hit, 0.3f, NavMesh::kAllAreas));
  EXPECT_NEAR(hit.position.y, 0.6f, 0.15f);
}

}  // namespace
