#pragma once
// The plan of a generated city, worked out from a seed without touching a scene: a grid of
// blocks between two-way roads, buildings of varied height and colour on the blocks, plazas,
// the test arena, crosswalks, street lights, the land with its water boundary, the airstrip
// and the helipad, and the road network traffic follows. The same settings and seed always
// give the same plan; CityGenerator turns it into objects.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/city/RoadNetwork.h"

namespace city {

struct CitySettings {
  int blocksX = 6;
  int blocksZ = 6;
  float blockSize = 56;      // kerb to kerb, sidewalk included
  float laneWidth = 3.5f;
  int lanesPerDirection = 2;
  float sidewalkWidth = 3;   // the strip along the kerb kept free of buildings
  float pavementHeight = 0.15f;
  float minHeight = 8;
  float maxHeight = 70;
  float plazaShare = 0.1f;   // of the blocks left after the fixed ones
  float waypointSpacing = 10;
  float stripLength = 1600;  // the airstrip
  float stripWidth = 60;
  float helipadSize = 24;

  float roadWidth() const { return 2.0f * static_cast<float>(lanesPerDirection) * laneWidth; }
};

enum class CityShape { Box, Cylinder, Sphere };

// An axis-aligned box, centre and full size; `shape` is what is drawn inside it (colliders
// are always the box).
struct CityBox {
  engine::Vector3 center{0};
  engine::Vector3 size{1};
  engine::Color color{1, 1, 1, 1};
  CityShape shape = CityShape::Box;

  engine::Vector3 min() const { return center - size * 0.5f; }
  engine::Vector3 max() const { return center + size * 0.5f; }
};

enum class BlockKind { Buildings, Plaza, Arena };

struct CityBlock {
  int column = 0, row = 0;
  BlockKind kind = BlockKind::Buildings;
  CityBox pavement;  // the raised block the buildings stand on
};

struct StreetLight {
  engine::Vector3 base{0};
  engine::Vector3 overhang{0};  // unit direction the lamp arm reaches, toward the road
};

struct CityLayout {
  CitySettings settings;
  uint64_t seed = 0;

  std::vector<CityBlock> blocks;
  std::vector<CityBox> buildings;   // on the pavements, rooftop structures included
  std::vector<CityBox> obstacles;   // plaza fountains and tree trunks, arena cover
  std::vector<CityBox> foliage;     // tree crowns, above head height
  std::vector<CityBox> roads;       // asphalt
  std::vector<CityBox> markings;    // lane and centre lines
  std::vector<CityBox> crosswalks;  // walkable paint across the roads, next to junctions
  std::vector<StreetLight> lights;
  RoadNetwork roadNetwork;

  CityBox land;      // the ground everything stands on
  CityBox water;     // the sea around the land (a floor below the land's top)
  CityBox boundary;  // the volume the player has to stay inside
  CityBox strip;     // the airstrip
  std::vector<CityBox> stripMarkings;
  CityBox helipad;
  std::vector<CityBox> helipadMarkings;

  engine::Vector3 playerSpawn{0};
  engine::Vector3 arenaCenter{0};
  std::vector<engine::Vector3> enemySpawns;

  // The city's footprint from kerb to kerb of the outer roads (x, z).
  float halfWidthX() const;
  float halfWidthZ() const;
  const CityBlock* blockAt(int column, int row) const;

  static CityLayout generate(const CitySettings& settings, uint64_t seed);
};

}  // namespace city
