#pragma once
// Turns the static box and mesh colliders of objects marked with a NavMeshSource of shape
// Colliders into navigation-mesh geometry. Linking this library registers it with the scene
// build; the navigation module itself stays free of physics types.

namespace engine {

class Engine;
class NavMeshBuildInput;

class NavMeshColliderCollector {
 public:
  static void collect(Engine& engine, NavMeshBuildInput& input);
};

}  // namespace engine
