/*
 * Checks that a navigation mesh saved to disk and loaded under a second engine behaves like the
 * one that was built, and that a damaged file neither loads nor displaces the mesh in use. Meshes
 * are compared by behaviour: ask() runs fixed queries against the current mesh and expectSame()
 * matches two sets of results. The NavMesh calls name no engine, so each test creates an Engine
 * before making them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationService.h"
#include "tests/engine/nav/NavTestScenes.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::Vector3;

namespace {

namespace fs = std::filesystem;

// Answers to a fixed set of queries, to compare two meshes by.
struct Answers {
  std::vector<NavMeshHit> hits;
  std::vector<std::vector<Vector3>> paths;
  size_t triangles = 0;
};

Answers ask() {
  Answers a;
  // The floor is walkable to about 9.6 m from its centre, so x = -11 is 1.4 m out and within the 2
  // m radius, while x = 50 is out of reach and records a miss.
  const Vector3 points[] = {{4, 0, 4}, {9.9f, 0, 1}, {0, 0.5f, 0.7f}, {-11, 0, -3}, {50, 0, 0}};
  for (const Vector3& p : points) {
    NavMeshHit hit;
    NavMesh::samplePosition(p, hit, 2.0f, NavMesh::kAllAreas);
    a.hits.push_back(hit);
  }
  NavMeshPath path;
  NavMesh::calculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::kAllAreas, path);
  a.paths.push_back(path.corners);
  NavMesh::calculatePath({-8, 0, -8}, {8, 0, 8}, 1, path);
  a.paths.push_back(path.corners);
  a.triangles = NavMesh::calculateTriangulation().areas.size();
  return a;
}

void expectSame(const Answers& a, const Answers& b) {
  // Fatal, because the loop below indexes both vectors by the size of the first.
  ASSERT_EQ(a.hits.size(), b.hits.size());
  for (size_t i = 0; i < a.hits.size(); ++i) {
    EXPECT_EQ(a.hits[i].hit, b.hits[i].hit) << i;
    // Exact equality, with no tolerance: loading has to reproduce the built geometry, not
    // approximate it.
    EXPECT_EQ(a.hits[i].position, b.hits[i].position) << i;
    EXPECT_EQ(a.hits[i].mask, b.hits[i].mask) << i;
  }
  EXPECT_EQ(a.paths, b.paths);
  EXPECT_EQ(a.triangles, b.triangles);
}

class BakedMesh : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture do not share a directory.
    dir = fs::temp_directory_path() /
          ("skyway_nav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    file = (dir / "city.navmesh").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string file;
};

TEST_F(BakedMesh, SaveThenLoadGivesTheSameAnswers) {
  Answers built;
  {
    engine::Engine engine;
    engine::NavMeshBuildInput input;
    navtest::addFloor(input);
    navtest::addWall(input);
    ASSERT_TRUE(NavMesh::build(input));
    built = ask();
    // Guards against an empty comparison: if every query missed on both sides, the answers would
    // match and prove nothing.
    ASSERT_TRUE(built.hits[0].hit);
    ASSERT_TRUE(NavMesh::save(file));
  }
  engine::Engine engine;
  // The first engine went out of scope with its mesh, so what answers below can only come from the
  // file.
  EXPECT_FALSE(NavMesh::hasMesh());
  ASSERT_TRUE(NavMesh::load(file));
  EXPECT_EQ(engine.service<engine::NavigationService>().mesh().tileCount(), 4);
  expectSame(built, ask());
}

TEST_F(BakedMesh, BrokenFilesAreRefusedAndTheMeshIsKept) {
  engine::Engine engine;
  engine::NavMeshBuildInput input;
  navtest::addFloor(input);
  ASSERT_TRUE(NavMesh::build(input));
  ASSERT_TRUE(NavMesh::save(file));
  const Answers before = ask();
  std::vector<char> bytes(fs::file_size(file));
  std::ifstream(file, std::ios::binary)
      .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  const std::string broken = (dir / "broken.navmesh").string();
  auto write = [&](size_t size, size_t flipAt) {
    std::vector<char> b(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    // An offset at or past the end means no flip, which is why the size-only cases pass n. XOR
    // with a nonzero value is certain to change the byte.
    if (flipAt < b.size()) b[flipAt] = static_cast<char>(b[flipAt] ^ 0x5A);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // load() opens it. Truncating keeps a longer earlier case from leaving its tail behind.
    std::ofstream(broken, std::ios::binary | std::ios::trunc)
        .write(b.data(), static_cast<std::streamsize>(b.size()));
  };
  struct Case {
    const char* name;
    size_t size;
    size_t flipAt;
  };
  const size_t n = bytes.size();
  for (const Case& c : {Case{"empty", 0, n}, Case{"bad magic", n, 0}, Case{"bad version", n, 4},
                        Case{"header only", 40, n}, Case{"cut in a tile", n - 100, n},
                        // 48: the tile count; 56: the first tile's own magic.
                        Case{"bad tile count", n, 48}, Case{"bad tile header", n, 56}}) {
    write(c.size, c.flipAt);
    EXPECT_FALSE(NavMesh::load(broken)) << c.name;
    EXPECT_TRUE(NavMesh::hasMesh()) << c.name;
  }
  EXPECT_FALSE(NavMesh::load((dir / "missing.navmesh").string()));
  // hasMesh() alone would not notice a mesh that was swapped or partly overwritten, so the answers
  // are compared as well.
  expectSame(before, ask());
}

TEST_F(BakedMesh, NothingToSaveWithoutAMesh) {
  engine::Engine engine;
  EXPECT_FALSE(NavMesh::save(file));
  // SetUp made the directory, so a missing file means save() wrote nothing, not that the path was
  // unusable.
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
