#pragma once
// Build settings of the navigation mesh, in metres and degrees; the builder converts them to
// voxels of the cell size and height.

#include "engine/core/Fields.h"

namespace engine {

// How walkable cells are split into regions before polygons. Monotone is the quickest that
// keeps custom areas apart (layers lost them in our area tests); watershed gives the fewest
// thin polygons and builds the city about a quarter slower.
enum class NavMeshPartition { Monotone, Watershed, Layers };
SKYWAY_ENUM(NavMeshPartition, Monotone, Watershed, Layers)

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;        // highest step an agent walks up
  float agentSlope = 45.0f;       // steepest walkable slope, degrees
  float cellSize = 0.3f;          // horizontal voxel size
  float cellHeight = 0.2f;        // vertical voxel size
  int tileSize = 64;              // tile edge in cells
  float minRegionArea = 2.0f;     // square metres; smaller islands are dropped
  float mergeRegionArea = 20.0f;  // square metres; smaller regions merge into neighbours
  float maxEdgeLength = 12.0f;
  float maxEdgeError = 1.3f;          // cells
  float detailSampleDistance = 6.0f;  // cells; never 0 (the detail step fails on it)
  float detailSampleMaxError = 1.0f;  // cell heights
  NavMeshPartition partition = NavMeshPartition::Monotone;

  void describe(Fields& f) {
    f("agentRadius", agentRadius)("agentHeight", agentHeight)("agentClimb", agentClimb)(
        "agentSlope", agentSlope)("cellSize", cellSize)("cellHeight", cellHeight)(
        "tileSize", tileSize)("minRegionArea", minRegionArea)("mergeRegionArea", mergeRegionArea)(
        "maxEdgeLength", maxEdgeLength)("maxEdgeError", maxEdgeError)(
        "detailSampleDistance", detailSampleDistance)("detailSampleMaxError", detailSampleMaxError)(
        "partition", partition);
  }
};

}  // namespace engine
