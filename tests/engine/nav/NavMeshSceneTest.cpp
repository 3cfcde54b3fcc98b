/*
 * Exercises the path from scene objects to a usable navigation mesh. A fixture registers a small
 * scene builder, and loading a scene runs it, after which the static NavMesh queries show whether
 * a mesh was built and the agent was placed on it. Other tests skip scenes, create source objects
 * directly under a live Engine and call the build themselves. The queries take no engine argument,
 * so an Engine has to exist before objects are created or the mesh is sampled.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationService.h"
#include "tests/engine/nav/NavTestScenes.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::Vector3;

namespace {

// "street": floor, wall and a walker; "plain": one object and no geometry.
class StreetBuilder : public engine::SceneBuilder {
 public:
  // Hands back an empty PreparedScene because build() makes its objects from code and ignores the
  // prepared data.
  std::unique_ptr<engine::PreparedScene> prepare(const std::string&, std::atomic<float>&,
                                                 std::string&) override {
    return std::make_unique<engine::PreparedScene>();
  }
  void build(engine::Scene& scene, engine::PreparedScene&) override {
    // Any name other than "plain" falls through to the street layout.
    if (scene.name() == "plain") {
      scene.createObject("Nothing");
      return;
    }
    navtest::addFloorAndWallObjects(scene);
    engine::GameObject* walker = scene.createObject("Walker");
    // Five metres from the wall's centre line and well inside the floor, whose edge lies at z =
    // -10.5.
    walker->transform().setPosition({0, 0, -5});
    walker->addComponent<engine::NavMeshAgent>();
  }
};

class SceneNav : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.sceneManager().setBuildList({{0, "street"}, {1, "plain"}});
    engine.sceneManager().setBuilder(std::make_shared<StreetBuilder>());
  }
  engine::Engine engine;
};

TEST_F(SceneNav, LoadingASceneBuildsItsMeshAndPlacesItsAgents) {
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("street"));
  ASSERT_TRUE(NavMesh::hasMesh());
  auto* walker = engine::GameObject::find("Walker")->getComponent<engine::NavMeshAgent>();
  EXPECT_TRUE(walker->isOnNavMesh());
  NavMeshHit hit;
  // The wall covers x -3..3 and z -0.6..0.6, so this point is open floor. The origin is 0.6 from
  // the wall's nearest side, beyond the 0.5 search range.
  EXPECT_TRUE(NavMesh::samplePosition({5, 0, 5}, hit, 0.5f, 1));
  EXPECT_FALSE(NavMesh::samplePosition({0, 0, 0}, hit, 0.5f, 1)) << "the wall is built in";
  ASSERT_TRUE(walker->setDestination({0, 0, 5}));
  // 600 steps of 1/60 s give ten seconds. The wall blocks the straight line, and rounding its end
  // takes at least about 11.9 m.
  engine.run(600, 1.0f / 60.0f);
  EXPECT_LT(glm::distance(walker->transform().position(), Vector3(0, 0, 5)), 0.2f);

  // The mesh goes with its scene.
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("plain"));
  EXPECT_FALSE(NavMesh::hasMesh());
}

TEST_F(SceneNav, SceneBuildCanBeSwitchedOff) {
  // Must be set before the load, since that is when the mesh would be built.
  engine.service<engine::NavigationService>().buildOnSceneLoad = false;
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("street"));
  EXPECT_FALSE(NavMesh::hasMesh());
  EXPECT_FALSE(
      engine::GameObject::find("Walker")->getComponent<engine::NavMeshAgent>()->isOnNavMesh());
  // An explicit build gathers the same sources.
  ASSERT_TRUE(NavMesh::build());
  // Nothing touches the walker in between, so the build itself has to place agents that already
  // exist.
  EXPECT_TRUE(
      engine::GameObject::find("Walker")->getComponent<engine::NavMeshAgent>()->isOnNavMesh());
}

TEST(NavMeshSources, UseTheirObjectsTransformAndArea) {
  engine::Engine engine;
  engine::GameObject* floor = engine::GameObject::create("Floor");
  floor->transform().setPosition({0, -0.1f, 0});
  floor->transform().setLocalScale({navtest::kFloorSize, 0.2f, navtest::kFloorSize});
  floor->addComponent<engine::NavMeshSource>();  // a unit box, scaled by the object
  // A wall turned to run along z.
  engine::GameObject* wall = engine::GameObject::create("Wall");
  wall->transform().setPosition({0, 1, 0});
  // A quarter turn about y swaps the footprint: 6 by 1.2 becomes x -0.6..0.6, z -3..3.
  wall->transform().setEulerAngles({0, 90, 0});
  auto* ws = wall->addComponent<engine::NavMeshSource>();
  ws->size = {navtest::kWallLength, 2, navtest::kWallThickness};
  // A not-walkable patch given as two triangles.
  engine::GameObject* patch = engine::GameObject::create("Patch");
  // The patch covers 4.5..7.5 on both axes and lies 2 cm above the floor.
  patch->transform().setPosition({6, 0.02f, 6});
  auto* ps = patch->addComponent<engine::NavMeshSource>();
  ps->shape = engine::NavMeshSourceShape::Triangles;
  ps->vertices = {{-1.5f, 0, -1.5f}, {-1.5f, 0, 1.5f}, {1.5f, 0, 1.5f}, {1.5f, 0, -1.5f}};
  ps->indices = {0, 1, 2, 0, 2, 3};
  ps->area = NavMesh::getAreaFromName("Not Walkable");
  // A disabled source adds nothing.
  engine::GameObject* off = engine::GameObject::create("Off");
  off->transform().setPosition({-6, 1, -6});
  auto* os = off->addComponent<engine::NavMeshSource>();
  // If it counted, this box would block -7.5..-4.5 on both axes, including the last point sampled
  // below.
  os->size = {3, 2, 3};
  os->setEnabled(false);
  ASSERT_TRUE(NavMesh::build());

  NavMeshHit hit;
  // Inside the turned wall but open floor if the rotation were ignored; the next point is the
  // reverse case, so the pair proves the turn.
  EXPECT_FALSE(NavMesh::samplePosition({0, 0, 2.5f}, hit, 0.5f, NavMesh::kAllAreas));
  EXPECT_TRUE(NavMesh::samplePosition({2.5f, 0, 0}, hit, 0.5f, NavMesh::kAllAreas));
  // The patch's centre is 1.5 m from its edges, and the mask admits all areas, so the miss comes
  // from the patch and not from the filter.
  EXPECT_FALSE(NavMesh::samplePosition({6, 0, 6}, hit, 0.5f, NavMesh::kAllAreas));
  EXPECT_TRUE(NavMesh::samplePosition({-6, 0, -6}, hit, 0.5f, NavMesh::kAllAreas));
}

TEST(NavMeshSources, RegisteredWithTheirFields) {
  ASSERT_NE(engine::TypeRegistry::instance().find("NavMeshSource"), nullptr);
  engine::Engine engine;
  auto* s = engine::GameObject::create("S")->addComponent<engine::NavMeshSource>();
  engine::FieldList fields;
  s->describe(fields);
  // Fields are looked up by name, so renaming one in describe() fails here.
  for (const char* name : {"shape", "center", "size", "vertices", "indices", "area"})
    EXPECT_NE(fields.find(name), nullptr) << name;
}

}  // namespace
