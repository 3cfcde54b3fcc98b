#pragma once
// Builds the city from a seed when it wakes, before the scene's navigation bake: blocks of
// buildings, roads with lane markings and crosswalks, plazas, street lights, the test arena,
// the land inside its "water" boundary, the airstrip, the helipad and the "Sunlight". Everything
// is a child of this object. Pavements and crosswalks bake into the navigation mesh as walkable
// ground, buildings and obstacles as solid; the ground, roofs, roads, the strip and the helipad
// are on the "MiniMap" layer, where the helicopter lands and the minimap looks.
//
// Named objects others look for: "PlayerSpawn", "TestArena" with its "EnemySpawn" children
// (tag "EnemySpawn"), "Airstrip", "Helipad", "WaterBoundary" (tag "water"), "Sunlight".

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/city/CityLayout.h"

namespace city {

class CityGenerator : public engine::Component {
 public:
  int seed = 1;
  int blocksX = 6;
  int blocksZ = 6;
  float blockSize = 56;
  float laneWidth = 3.5f;
  int lanesPerDirection = 2;
  float sidewalkWidth = 3;
  float minHeight = 8;
  float maxHeight = 70;
  float plazaShare = 0.1f;
  float stripLength = 1600;
  float stripWidth = 60;
  bool streetLights = true;
  // Moved to the spawn point once the city stands (the player, a camera rig...).
  engine::Ref<engine::GameObject> player;
  // Cell size of the navigation bake that follows; 0 keeps the navigation settings as they are.
  float navigationCellSize = 0;

  void describe(engine::Fields& f) override;
  void awake() override;

  // Builds the city now, replacing one built before.
  void generate();
  bool generated() const { return layout_.has_value(); }
  // Only once generated.
  const CityLayout& layout() const { return *layout_; }
  const RoadNetwork& roads() const { return layout_->roadNetwork; }
  CitySettings settings() const;

  engine::GameObject* spawnPoint() const { return spawn_.get(); }

 private:
  std::optional<CityLayout> layout_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> spawn_;
};

}  // namespace city
