#pragma once
// Geometry shared by the navigation tests and benchmarks.

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildInput.h"

namespace engine {
class Scene;
}

namespace navtest {

// A 21 m square floor (top at y = 0, edges on the voxel grid) centred on the origin.
constexpr float kFloorSize = 21.0f;
// A wall 6 m long (x), 2 m tall, 1.2 m thick (z) across the middle of the floor.
constexpr float kWallLength = 6.0f;
constexpr float kWallThickness = 1.2f;

void addFloor(engine::NavMeshBuildInput& input, const engine::Vector3& center = {0, 0, 0},
              float size = kFloorSize);
void addWall(engine::NavMeshBuildInput& input);
// Floor plus wall as NavMeshSource objects in `scene`.
void addFloorAndWallObjects(engine::Scene& scene);
// A `size` × `size` city: ground plus a grid of box buildings of 6 m with 3 m streets.
engine::NavMeshBuildInput city(float size, int* buildings = nullptr);

}  // namespace navtest
