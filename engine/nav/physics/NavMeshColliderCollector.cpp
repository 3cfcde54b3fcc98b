/*
 * Adds box and mesh colliders under each enabled source of shape Colliders to a navigation build,
 * skipping triggers, inactive colliders and those attached to a rigidbody; other collider types
 * add nothing.
 */
#include "engine/nav/physics/NavMeshColliderCollector.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

namespace {

// Initialising this constant registers the collector at program start; the returned true only
// gives the lambda a value to store.
[[maybe_unused]] const bool registered = [] {
  NavigationService::registerCollector(&NavMeshColliderCollector::collect);
  return true;
}();

// Moving bodies and triggers are no ground to walk on.
bool staticSolid(const Collider& c) {
  return c.isActiveAndEnabled() && !c.isTrigger() && c.attachedRigidbody() == nullptr;
}

}  // namespace

void NavMeshColliderCollector::collect(Engine& engine, NavMeshBuildInput& input) {
  for (NavMeshSource* source : engine.findObjectsOfType<NavMeshSource>()) {
    if (!source->enabled() || source->shape != NavMeshSourceShape::Colliders) continue;
    for (Collider* c : source->getComponentsInChildren<Collider>()) {
      if (!staticSolid(*c)) continue;
      // The collider's own matrix is used, since it may sit on a child; the area is the source's.
      const Matrix4x4& toWorld = c->transform().localToWorldMatrix();
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        input.addBox(box->center(), box->size(), source->area, toWorld);
      } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
        if (const auto& m = mesh->sharedMesh())
          input.addTriangles(m->vertices, m->triangles, source->area, toWorld, /*faceUp=*/true);
      }
    }
  }
}

}  // namespace engine
