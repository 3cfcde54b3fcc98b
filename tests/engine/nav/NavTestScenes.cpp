/*
 * Supplies box geometry for navigation tests in two forms: written straight into a build input, or
 * created as scene objects carrying sources. Both forms of the floor and wall use the same shared
 * sizes, so results from either can be compared. A third helper generates a larger town of blocks.
 */
#include "tests/engine/nav/NavTestScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"

namespace navtest {

using engine::NavMesh;
using engine::Vector3;

// The box is 0.2 thick and lowered by half of that, so its top lies exactly at center.y.
void addFloor(engine::NavMeshBuildInput& input, const Vector3& center, float size) {
  input.addBox(center + Vector3(0, -0.1f, 0), Vector3(size, 0.2f, size), NavMesh::kWalkableArea);
}

void addWall(engine::NavMeshBuildInput& input) {
  input.addBox(Vector3(0, 1.0f, 0), Vector3(kWallLength, 2.0f, kWallThickness),
               NavMesh::kWalkableArea);
}

void addFloorAndWallObjects(engine::Scene& scene) {
  engine::GameObject* floor = scene.createObject("Floor");
  floor->transform().setPosition(Vector3(0, -0.1f, 0));
  auto* fs = floor->addComponent<engine::NavMeshSource>();
  fs->size = Vector3(kFloorSize, 0.2f, kFloorSize);
  engine::GameObject* wall = scene.createObject("Wall");
  wall->transform().setPosition(Vector3(0, 1.0f, 0));
  auto* ws = wall->addComponent<engine::NavMeshSource>();
  ws->size = Vector3(kWallLength, 2.0f, kWallThickness);
}

engine::NavMeshBuildInput city(float size, int* buildings) {
  engine::NavMeshBuildInput input;
  input.addBox(Vector3(size * 0.5f, -0.1f, size * 0.5f), Vector3(size, 0.2f, size),
               NavMesh::kWalkableArea);
  const float block = 6.0f, street = 3.0f, pitch = block + street;
  int n = 0;
  // A block is placed only if it fits whole: size 30 gives starts 3, 12 and 21 per axis, so nine
  // buildings.
  for (float x = street; x + block <= size; x += pitch) {
    for (float z = street; z + block <= size; z += pitch) {
      // Heights repeat every five buildings as 6, 14, 22, 10, 18, which keeps the layout the same
      // on each run.
      const float h = 6.0f + static_cast<float>((n * 7) % 5) * 4.0f;
      input.addBox(Vector3(x + block * 0.5f, h * 0.5f, z + block * 0.5f), Vector3(block, h, block),
                   NavMesh::kWalkableArea);
      ++n;
    }
  }
  if (buildings) *buildings = n;
  return input;
}

}  // namespace navtest
