/*
 * Turns a computed `CityLayout` into scene objects. `awake` calls `generate`, which discards the
 * previous city, computes the layout from the fields and the seed, and then walks its lists,
 * making one object per box through `Builder`. Everything hangs under a single "Generated" root,
 * which is what makes a rebuild possible. Positions are local to that root, so the city follows
 * this object's own placement. The layout is kept afterwards for callers that need the roads or
 * the blocks.
 */
#include "game/city/CityGenerator.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

SKYWAY_REGISTER_AS(city::CityGenerator, "CityGenerator");

namespace city {

using engine::GameObject;
using engine::Vector3;

namespace {

// The helicopter rests on it and the minimap draws it; named by the game at start-up, kept
// here by number so the city builds the same without that table.
constexpr int kMiniMapLayer = 8;

// Box sits outside the switch's returns, so it also serves as the fallback for a value that
// matches no case.
engine::PrimitiveType meshOf(CityShape s) {
  switch (s) {
    case CityShape::Cylinder:
      return engine::PrimitiveType::Cylinder;
    case CityShape::Sphere:
      return engine::PrimitiveType::Sphere;
    case CityShape::Box:
      break;
  }
  return engine::PrimitiveType::Box;
}

// Makes the objects of one city in one scene. The methods build on each other: `group` creates and
// parents, `empty` adds a position, `solid` adds layer, size, mesh and, on request, a collider. It
// holds the scene by reference and must not outlive it.
class Builder {
 public:
  explicit Builder(engine::Scene& scene) : scene_(scene) {}

  // The `false` keeps the new object's local placement instead of its world placement, so a group
  // starts at its parent's origin and child coordinates can be taken straight from the layout.
  GameObject* group(GameObject& parent, const std::string& name) {
    GameObject* g = scene_.createObject(name);
    g->transform().setParent(&parent.transform(), false);
    return g;
  }

  GameObject* empty(GameObject& parent, const std::string& name, const Vector3& at) {
    GameObject* g = group(parent, name);
    g->transform().setLocalPosition(at);
    return g;
  }

  GameObject* solid(GameObject& parent, const std::string& name, const CityBox& b, int layer,
                    bool collider, engine::ShaderKind shader = engine::ShaderKind::Lit) {
    GameObject* g = empty(parent, name, b.center);
    g->setLayer(layer);
    // The size is applied as scale, so mesh and collider both follow it. Anything parented to a
    // solid would be stretched too, which is why solids are hung under unscaled groups.
    g->transform().setLocalScale(b.size);
    g->addComponent<engine::MeshFilter>([&](engine::MeshFilter& m) { m.mesh = meshOf(b.shape); });
    g->addComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
      r.material.color = b.color;
      r.material.shader = shader;
    });
    // The collider is a box whatever the drawn shape, so a cylinder such as a tree trunk collides
    // as its bounding box.
    if (collider) g->addComponent<engine::BoxCollider>();
    return g;
  }

  // Put on a group rather than on each solid: one source stands for the colliders gathered beneath
  // it. Solids made without a collider add nothing to the bake.
  void navigation(GameObject& g, int area) {
    g.addComponent<engine::NavMeshSource>([&](engine::NavMeshSource& s) {
      s.shape = engine::NavMeshSourceShape::Colliders;
      s.area = area;
    });
  }

 private:
  engine::Scene& scene_;
};

}  // namespace

void CityGenerator::describe(engine::Fields& f) {
  Component::describe(f);
  f("seed", seed)("blocksX", blocksX)("blocksZ", blocksZ)("blockSize", blockSize)(
      "laneWidth", laneWidth)("lanesPerDirection", lanesPerDirection)("sidewalkWidth",
                                                                      sidewalkWidth)(
      "minHeight", minHeight)("maxHeight", maxHeight)("plazaShare", plazaShare)(
      "stripLength", stripLength)("stripWidth", stripWidth)("streetLights", streetLights)(
      "player", player)("navigationCellSize", navigationCellSize);
}

// Copies only what this component exposes. Other settings, such as the pavement height, the
// waypoint spacing and the helipad size, keep the defaults of `CitySettings`.
CitySettings CityGenerator::settings() const {
  CitySettings s;
  s.blocksX = blocksX;
  s.blocksZ = blocksZ;
  s.blockSize = blockSize;
  s.laneWidth = laneWidth;
  s.lanesPerDirection = lanesPerDirection;
  s.sidewalkWidth = sidewalkWidth;
  s.minHeight = minHeight;
  s.maxHeight = maxHeight;
  s.plazaShare = plazaShare;
  s.stripLength = stripLength;
  s.stripWidth = stripWidth;
  return s;
}

void CityGenerator::awake() {
  generate();
}

void CityGenerator::generate() {
  engine::Engine& engine = gameObject().engine();
  // The old root goes before the new one is made, taking all its children with it; otherwise a
  // second call would leave two cities standing in the same place. On the first call the reference
  // is empty.
  if (root_) engine.destroyNow(root_.get());
  // Going through 32 unsigned bits keeps a negative seed from being sign-extended: -1 becomes
  // 4294967295, not the largest 64-bit number.
  layout_ = CityLayout::generate(settings(), static_cast<uint64_t>(static_cast<uint32_t>(seed)));
  const CityLayout& city = *layout_;
  // Has to be in place before the bake that reads it; zero or a negative value leaves the setting
  // alone.
  if (navigationCellSize > 0)
    engine.service<engine::NavigationService>().settings.cellSize = navigationCellSize;

  Builder b(gameObject().scene());
  GameObject& root = *b.group(gameObject(), "Generated");
  // Remembered at once, so the next `generate` can find what to remove.
  root_ = &root;

  b.solid(root, "Land", city.land, kMiniMapLayer, true);
  b.solid(root, "Water", city.water, engine::Layers::kWater, true);
  {
    // The player must stay inside: leaving it is leaving the land. Rays pass through it.
    GameObject* boundary = b.empty(root, "WaterBoundary", city.boundary.center);
    boundary->setTag("water");
    boundary->setLayer(engine::Layers::kIgnoreRaycast);
    boundary->addComponent<engine::BoxCollider>([&](engine::BoxCollider& c) {
      // The collider itself is sized here and the object left unscaled, since there is no mesh to
      // stretch along with it.
      c.setSize(city.boundary.size);
      c.setIsTrigger(true);
    });
  }

  GameObject& roads = *b.group(root, "Roads");
  for (const CityBox& r : city.roads) b.solid(roads, "Road", r, kMiniMapLayer, true);
  GameObject& markings = *b.group(root, "RoadMarkings");
  // Markings are paint: without colliders they neither bump wheels nor catch rays.
  for (const CityBox& m : city.markings) b.solid(markings, "Marking", m, 0, false);

  GameObject& pavements = *b.group(root, "Pavements");
  b.navigation(pavements, engine::NavMesh::kWalkableArea);
  for (const CityBlock& block : city.blocks) {
    const char* name = block.kind == BlockKind::Plaza   ? "Plaza"
                       : block.kind == BlockKind::Arena ? "ArenaGround"
                                                        : "Sidewalk";
    b.solid(pavements, name, block.pavement, kMiniMapLayer, true);
  }
  // Crosswalks go under the pavements group to share its walkable source. The roads have no
  // source, so these strips are the walkable ground this code lays between one block and the next.
  for (const CityBox& c : city.crosswalks) b.solid(pavements, "Crosswalk", c, 0, true);

  GameObject& buildings = *b.group(root, "Buildings");
  // Marking the solids as not walkable keeps flat roofs and crate tops from becoming places to
  // walk. Tree trunks are among the obstacles, while their crowns are built without colliders in a
  // group of their own.
  b.navigation(buildings, engine::NavMesh::kNotWalkableArea);
  for (const CityBox& h : city.buildings) b.solid(buildings, "Building", h, kMiniMapLayer, true);
  for (const CityBox& o : city.obstacles) b.solid(buildings, "Obstacle", o, 0, true);
  GameObject& trees = *b.group(root, "TreeCrowns");
  for (const CityBox& t : city.foliage) b.solid(trees, "Crown", t, 0, false);

  if (streetLights) {
    GameObject& lights = *b.group(root, "StreetLights");
    const engine::Color pole{0.2f, 0.21f, 0.23f, 1}, lamp{1.0f, 0.93f, 0.7f, 1};
    for (const StreetLight& l : city.lights) {
      GameObject& light = *b.empty(lights, "StreetLight", l.base);
      b.solid(light, "Pole", {{0, 3.25f, 0}, {0.22f, 6.5f, 0.22f}, pole}, 0, true);
      // For an overhang of (1, 0, 0) the arm's centre is at x 0.9 and its length 1.8, so it runs
      // from the pole to x 1.8, and the lamp hangs just under it at x 1.7. The size test below
      // picks the long axis to match the overhang.
      const Vector3 arm = l.overhang * 0.9f + Vector3(0, 6.4f, 0);
      const Vector3 armSize = std::abs(l.overhang.x) > 0.5f ? Vector3(1.8f, 0.12f, 0.12f)
                                                            : Vector3(0.12f, 0.12f, 1.8f);
      b.solid(light, "Arm", {arm, armSize, pole}, 0, false);
      // Unlit, so the lamp shows its full colour whatever light falls on it. No light source is
      // added here.
      b.solid(light, "Lamp", {l.overhang * 1.7f + Vector3(0, 6.3f, 0), {0.55f, 0.16f, 0.55f}, lamp},
              0, false, engine::ShaderKind::Unlit);
    }
  }

  b.solid(root, "Airstrip", city.strip, kMiniMapLayer, true);
  GameObject& stripMarks = *b.group(root, "AirstripMarkings");
  for (const CityBox& m : city.stripMarkings) b.solid(stripMarks, "Marking", m, 0, false);
  b.solid(root, "Helipad", city.helipad, kMiniMapLayer, true);
  GameObject& padMarks = *b.group(root, "HelipadMarkings");
  for (const CityBox& m : city.helipadMarkings) b.solid(padMarks, "Marking", m, 0, false);

  // Kept in a member so `spawnPoint` can hand it out after the build.
  spawn_ = b.empty(root, "PlayerSpawn", city.playerSpawn);
  GameObject& arena = *b.empty(root, "TestArena", city.arenaCenter);
  for (const Vector3& p : city.enemySpawns) {
    // The layout gives spawns in city coordinates, but the arena object already stands at the
    // arena's centre, so the centre is taken off again. A spawn 16 east and 16 north of it gets
    // the local position (16, 0, 16).
    GameObject* s = b.empty(arena, "EnemySpawn", p - city.arenaCenter);
    s->setTag("EnemySpawn");
  }

  GameObject& sun = *b.group(root, "Sunlight");
  sun.transform().setLocalEulerAngles({48, -35, 0});
  sun.addComponent<engine::Light>([](engine::Light& l) {
    l.intensity = 1.0f;
    l.color = {1.0f, 0.96f, 0.88f, 1};
    l.ambientColor = {0.38f, 0.4f, 0.46f, 1};
  });

  // The world position is read back from the spawn object, so the player lands correctly even when
  // this object has been moved or turned.
  if (player) player->transform().setPosition(spawn_->transform().position());
}

}  // namespace city
