// The built city: the navigation mesh covers sidewalks, crosswalks and plazas and not the inside
// of buildings; the named objects others look for are there; the airstrip is found by a
// default-mask ray; the water boundary holds the land.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/city/CityTestScene.h"

namespace {

using city::BlockKind;
using city::CityBox;
using engine::NavMesh;
using engine::Vector3;

// Builds cities from fixed seeds and checks them through the engine's own queries: mesh samples,
// paths, rays and lookups by name or tag. Except for the test that needs a player, the tests call
// the fixture's build, which also sets the generator pointer through which the layout is read.
// Those that pass false to it skip the bake, so they have no mesh to ask and look only at objects
// and colliders. The engine belongs to the fixture and is new for each test, so a lookup meets
// only objects of that test's city.
class City : public city_test::CityScene {};

// The hit is handed out on a miss too, so a caller may use it only when the result is true.
bool onMesh(const Vector3& p, float within, engine::NavMeshHit* out = nullptr) {
  engine::NavMeshHit hit;
  const bool ok = NavMesh::samplePosition(p, hit, within, NavMesh::kAllAreas);
  if (out) *out = hit;
  return ok;
}

TEST_F(City, TheNavigationMeshCoversSidewalksAndNotBuildings) {
  build(3);
  const city::CityLayout& c = generator->layout();
  ASSERT_TRUE(NavMesh::hasMesh());
  int sidewalks = 0;
  for (const city::CityBlock& b : c.blocks) {
    // The middle of each sidewalk strip, a step in from the kerb.
    const Vector3 lo = b.pavement.min(), hi = b.pavement.max();
    // One point lies on the low-x strip and one on the high-z strip, each shifted along its strip
    // so that it is not exactly level with the block's centre.
    const float in = c.settings.sidewalkWidth * 0.5f;
    for (const Vector3& p : {Vector3(lo.x + in, hi.y, b.pavement.center.z + 2.3f),
                             Vector3(b.pavement.center.x + 1.7f, hi.y, hi.z - in)}) {
      engine::NavMeshHit hit;
      EXPECT_TRUE(onMesh(p, 0.6f, &hit)) << "sidewalk at " << p.x << ", " << p.z;
      EXPECT_NEAR(hit.position.y, hi.y, 0.25f);
      // The mask holds a bit for the area, not its index, so area n compares as 1 << n. Equality
      // also rules out a second area bit.
      EXPECT_EQ(hit.mask, 1 << NavMesh::kWalkableArea);
      ++sidewalks;
    }
  }
  EXPECT_EQ(sidewalks, static_cast<int>(c.blocks.size()) * 2);
  // Inside a building's footprint there is nothing to stand on: not on the floor, not on the roof.
  int checked = 0;
  for (const CityBox& b : c.buildings) {
    // Boxes that start above y = 1 stand on something else and are left out. The width limit
    // belongs to the search radius below: a box 8 wide has its walls 4 from the centre, so a
    // search of 1 cannot reach the sidewalk outside and report it as a hit.
    if (b.size.x < 8 || b.size.z < 8 || b.min().y > 1) continue;  // large ground-floor buildings
    EXPECT_FALSE(onMesh({b.center.x, 0.15f, b.center.z}, 1.0f)) << b.center.x << ", " << b.center.z;
    EXPECT_FALSE(onMesh({b.center.x, b.max().y, b.center.z}, 1.0f));
    ++checked;
  }
  // Without this count the loop would also pass if the filter had skipped every box.
  EXPECT_GT(checked, 30);
}

TEST_F(City, CrosswalksJoinTheBlocksIntoOneWalkableCity) {
  build(4);
  const city::CityLayout& c = generator->layout();
  engine::NavMeshPath path;
  // From the spawn to the arena and to the far corner block, all on foot.
  const city::CityBlock* corner = c.blockAt(c.settings.blocksX - 1, 0);
  ASSERT_NE(corner, nullptr);
  // min() is the lowest corner of the pavement box, so its height is added to put the target on
  // the surface, 1.5 in from both edges and therefore on the sidewalk.
  const Vector3 far = corner->pavement.min() + Vector3(1.5f, c.settings.pavementHeight, 1.5f);
  for (const Vector3& target : {c.arenaCenter + Vector3(0, 0, 20), far}) {
    ASSERT_TRUE(NavMesh::calculatePath(c.playerSpawn, target, NavMesh::kAllAreas, path));
    // The status is checked apart from the return value, because only a complete path shows that
    // the target itself is reached. The length shows that the route really crosses the city.
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.length(), 100.0f);
  }
  for (const CityBox& x : c.crosswalks) {
    EXPECT_TRUE(onMesh({x.center.x, x.max().y, x.center.z}, 0.5f));
  }
}

TEST_F(City, TheSpawnAndTheEnemySpawnsStandOnTheMesh) {
  build();
  engine::GameObject* spawn = engine::GameObject::find("PlayerSpawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_TRUE(onMesh(spawn->transform().position(), 0.3f));
  const auto enemies = engine::GameObject::findGameObjectsWithTag("EnemySpawn");
  ASSERT_EQ(enemies.size(), 4u);
  engine::GameObject* arena = engine::GameObject::find("TestArena");
  ASSERT_NE(arena, nullptr);
  // A spawn on an isolated patch of mesh would still pass the sample, so the path from the
  // player's spawn is asked for as well.
  for (engine::GameObject* e : enemies) {
    EXPECT_EQ(e->parentObject(), arena);
    EXPECT_TRUE(onMesh(e->transform().position(), 0.3f));
    engine::NavMeshPath path;
    ASSERT_TRUE(NavMesh::calculatePath(spawn->transform().position(), e->transform().position(),
                                       NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
  }
}

TEST_F(City, TheAirstripIsOnAGroundLayerAndADefaultRayFindsIt) {
  build(2, false);
  engine.step(0.02f);
  engine::GameObject* strip = engine::GameObject::find("Airstrip");
  ASSERT_NE(strip, nullptr);
  // The world scale is read as the strip's size, which holds as long as its shape is one unit wide
  // before scaling. The height check below depends on it too: the top is the centre plus half of
  // size.y.
  const Vector3 size = strip->transform().lossyScale();
  EXPECT_GE(size.x, 1500.0f);
  EXPECT_GE(size.z, 60.0f);
  EXPECT_EQ(strip->layer(), 8);  // the "MiniMap" layer, where the helicopter finds ground
  // Layer 8 is bit 256 of the mask, and that bit must be set for a ray cast without a mask to see
  // the strip.
  EXPECT_NE(engine::Physics::kDefaultRaycastLayers & (1u << strip->layer()), 0u);
  // Along the whole strip, from a plane's height straight down.
  const Vector3 c = strip->transform().position();
  // Six points just inside the smallest strip allowed above: 1500 x 60 reaches 750 and 30 from its
  // centre, so 745 and 29 stay 5 and 1 short of the edges.
  for (float x : {-745.0f, 0.0f, 745.0f})
    for (float z : {-29.0f, 29.0f}) {
      engine::RaycastHit hit;
      ASSERT_TRUE(engine::Physics::raycast(c + Vector3(x, 50, z), {0, -1, 0}, hit));
      ASSERT_NE(hit.collider, nullptr);
      EXPECT_EQ(&hit.collider->gameObject(), strip);
      EXPECT_NEAR(hit.point.y, strip->transform().position().y + size.y * 0.5f, 1e-3f);
    }
}

TEST_F(City, TheWaterBoundaryHoldsTheLandAndIgnoresRays) {
  build(2, false);
  engine.step(0.02f);
  engine::GameObject* water = engine::GameObject::findWithTag("water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->name(), "WaterBoundary");
  auto* box = water->getComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger());
  // The last ray in this test passes through the boundary's box and depends on this layer.
  EXPECT_EQ(water->layer(), engine::Layers::kIgnoreRaycast);
  // Takes the box from the object's position and the collider's size alone, so it is right only
  // while the object is unscaled and unrotated and the collider is centred on it. A point exactly
  // on a face counts as outside.
  const auto inside = [&](const Vector3& p) {
    const Vector3 lo = water->transform().position() - box->size() * 0.5f;
    const Vector3 hi = water->transform().position() + box->size() * 0.5f;
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
  };
  for (const char* name : {"PlayerSpawn", "Airstrip", "Helipad", "TestArena"})
    EXPECT_TRUE(inside(engine::GameObject::find(name)->transform().position() + Vector3(0, 1, 0)))
        << name;
  EXPECT_FALSE(inside({0, 1, 5000}));
  // A ray from above the land still lands on the ground, not on the boundary's top.
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::raycast({0, 300, 0}, {0, -1, 0}, hit));
  EXPECT_NE(&hit.collider->gameObject(), water);
}

TEST_F(City, ItHasStreetLightsASunAndAHelipad) {
  build(2, false);
  EXPECT_GT(engine.findObjectsWithTag("EnemySpawn").size(), 0u);
  engine::GameObject* sun = engine::GameObject::find("Sunlight");
  ASSERT_NE(sun, nullptr);
  EXPECT_NE(sun->getComponent<engine::Light>(), nullptr);
  int lights = 0;
  // The comparison adds 1 for each object with exactly this name, so a suffix on the name would
  // drop a light from the count.
  for (const auto& g : engine.activeScene().objects()) lights += g->name() == "StreetLight";
  EXPECT_EQ(lights, static_cast<int>(generator->layout().lights.size()));
  EXPECT_GE(lights, 100);
  engine::GameObject* pad = engine::GameObject::find("Helipad");
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->layer(), 8);
}

TEST_F(City, ThePlayerIsPutAtTheSpawn) {
  engine::GameObject* player = engine::GameObject::create("Player");
  engine::GameObject* g = engine::GameObject::create("City");
  // The player is set in the callback and no step follows, so the city has to be generated and the
  // player moved before addComponent returns.
  g->addComponent<city::CityGenerator>([&](city::CityGenerator& c) { c.player = player; });
  EXPECT_EQ(player->transform().position(),
            engine::GameObject::find("PlayerSpawn")->transform().position());
}

TEST_F(City, GeneratingAgainReplacesTheCity) {
  build(5, false);
  const size_t objects = engine.activeScene().objectCount();
  generator->seed = 6;
  generator->generate();
  // The counts come after a step, so that objects destroyed by the second generate have had a
  // frame in which to leave the scene.
  engine.step(0.02f);
  EXPECT_EQ(engine.findObjectsWithTag("water").size(), 1u);
  EXPECT_EQ(engine.findObjectsWithTag("EnemySpawn").size(), 4u);
  // Another seed gives another number of objects, so equality can't be asked for. An old city left
  // standing would bring the count to about double.
  EXPECT_LT(engine.activeScene().objectCount(), objects * 2);
}

}  // namespace
