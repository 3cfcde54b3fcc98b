/*
 * Checks which physics colliders end up in the navigation mesh when a parent object is marked with
 * a collider-gathering source. One street is assembled from child colliders of different kinds,
 * the mesh is built once, and points are sampled to see what was walkable, blocking or ignored.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::Vector3;

namespace {

// Parents the new object first and sets its position afterwards, so parenting cannot disturb the
// final place. The collider is returned so that callers can alter it or reach its object.
engine::BoxCollider* box(engine::GameObject& parent, const char* name, const Vector3& at,
                         const Vector3& size) {
  engine::GameObject* g = engine::GameObject::create(name);
  g->transform().setParent(&parent.transform(), false);
  g->transform().setPosition(at);
  auto* c = g->addComponent<engine::BoxCollider>();
  c->setSize(size);
  return c;
}

// The 0.5 range is smaller than the distance from each blocked sample point to the nearest open
// floor.
bool onMesh(const Vector3& p) {
  NavMeshHit hit;
  return NavMesh::samplePosition(p, hit, 0.5f, NavMesh::kAllAreas);
}

TEST(NavMeshColliders, StaticCollidersOfMarkedObjectsBecomeTheMesh) {
  engine::Engine engine;
  engine::GameObject* street = engine::GameObject::create("Street");
  street->addComponent<engine::NavMeshSource>()->shape = engine::NavMeshSourceShape::Colliders;
  box(*street, "Ground", {0, -0.1f, 0}, {21, 0.2f, 21});
  box(*street, "Wall", {0, 1, 0}, {6, 2, 1.2f});
  // A trigger and a moving box stand on the ground but are no obstacles for the mesh.
  box(*street, "Trigger", {6, 1, 6}, {3, 2, 3})->setIsTrigger(true);
  // Sharing an object with a Rigidbody is what marks this collider as moving.
  box(*street, "Crate", {-6, 1, -6}, {3, 2, 3})->gameObject().addComponent<engine::Rigidbody>();
  // A mesh floor next to the ground, wound the other way round.
  engine::GameObject* deck = engine::GameObject::create("Deck");
  deck->transform().setParent(&street->transform(), false);
  // These triangles face down by the right-hand rule. The deck starts at x = 12 and the ground
  // ends at 10.5, so a hit at x = 15 can come only from the deck.
  deck->addComponent<engine::MeshCollider>()->setTriangles(
      {{12, 0, -3}, {18, 0, -3}, {18, 0, 3}, {12, 0, 3}}, {0, 1, 2, 0, 2, 3});
  // Colliders of an unmarked object are left out.
  engine::GameObject* loose = engine::GameObject::create("Loose");
  box(*loose, "Island", {40, -0.1f, 0}, {10, 0.2f, 10});

  ASSERT_TRUE(NavMesh::build());
  EXPECT_TRUE(onMesh({5, 0, -5}));
  EXPECT_FALSE(onMesh({0, 0, 0})) << "the wall";
  EXPECT_TRUE(onMesh({6, 0, 6})) << "under the trigger";
  EXPECT_TRUE(onMesh({-6, 0, -6})) << "under the moving crate";
  EXPECT_TRUE(onMesh({15, 0, 0})) << "the mesh deck";
  EXPECT_FALSE(onMesh({40, 0, 0})) << "the unmarked island";
}

}  // namespace
