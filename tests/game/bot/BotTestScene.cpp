/*
 * Builds the playground and drives what moves in it. buildYard adds the physics and navigation
 * services, lays out the static boxes, links player, camera and enemies, and builds the navigation
 * mesh last. From then on the camera's transform is the shared state: lateUpdate turns it from the
 * look axes, while the walker's fixedUpdate and the gun's update read its forward, so a step or a
 * shot follows the view left by the latest lateUpdate.
 */
#include "tests/game/bot/BotTestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "kits/shooter/Health.h"

namespace bottest {

using engine::Vector3;

void TestWalker::fixedUpdate() {
  auto* body = gameObject().getComponent<engine::Rigidbody>();
  if (!body) return;
  Vector3 forward = camera ? camera->forward() : engine::math::kForward;
  // Flattening comes before normalizing so that a tilted view does not slow the walk: at 60
  // degrees of pitch the flat part is only 0.5 long.
  forward.y = 0;
  forward = engine::math::normalized(forward);
  const Vector3 right{forward.z, 0, -forward.x};
  Vector3 move =
      right * engine::Input::getAxis("Horizontal") + forward * engine::Input::getAxis("Vertical");
  // Both axes at full throw give a length of about 1.41, which would walk at 7.07 m/s; the clamp
  // holds it to 5, and a partial throw still walks slower.
  move = engine::math::clampMagnitude(move, 1.0f) * speed;
  // Vertical velocity is carried over so that falling goes on under gravity.
  body->setVelocity({move.x, body->velocity().y, move.z});
}

void TestOrbitCamera::lateUpdate() {
  yaw += engine::Input::getAxis("Mouse X") * sensitivityX;
  pitch =
      engine::math::clamp(pitch - engine::Input::getAxis("Mouse Y") * sensitivityY, -70.0f, 70.0f);
  const engine::Quaternion r = engine::math::euler(pitch, yaw, 0);
  const Vector3 pivot = (target ? target->position() : Vector3{0}) + Vector3{0, 1.6f, 0};
  // Position is worked back from the rotation, so the centre ray passes through the pivot, 1.6
  // above the target, whatever the yaw and pitch.
  transform().setPositionAndRotation(pivot - r * engine::math::kForward * distance, r);
}

void TestGun::update() {
  if (!engine::Input::getButtonDown("Fire1") || !camera) return;
  ++shots;
  Vector3 origin = camera->position(), direction = camera->forward();
  if (muzzleHeight > 0) {
    // Stands when the centre ray meets nothing but the shooter: a point 200 ahead.
    Vector3 aim = origin + direction * 200.0f;
    // The camera sits behind the player, so its ray can cross the shooter's own collider first.
    // Taking the first other hit relies on hits coming nearest first, as does the loop below.
    for (const auto& hit : engine::Physics::raycastAll(origin, direction, 200))
      if (hit.transform != &transform()) {
        aim = hit.point;
        break;
      }
    origin = transform().position() + Vector3{0, muzzleHeight, 0};
    direction = aim - origin;
  }
  // The first thing the ray meets past the shooter itself takes the shot.
  for (const auto& hit : engine::Physics::raycastAll(origin, direction, 200)) {
    if (hit.transform == &transform()) continue;
    // Climbs from the collider that was hit, so a child part passes the damage to the nearest
    // ancestor with a Health.
    for (engine::Transform* t = hit.transform; t; t = t->parent())
      if (auto* h = t->gameObject().getComponent<shooter::Health>()) {
        h->takeDamage(damage, &gameObject());
        break;
      }
    // Reached with or without a Health, so a wall or crate uses up the shot and shields what is
    // behind it.
    return;
  }
}

void TestScatter::start() {
  auto& random = engine::Random::current();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* box = engine::GameObject::create("Crate");
    // Braces evaluate x, y, z from left to right, so a given seed yields the same layout. The z
    // range keeps the crates north of the middle wall.
    box->transform().setPosition(
        {random.range(-25.0f, 25.0f), random.range(1.0f, 4.0f), random.range(5.0f, 25.0f)});
    box->addComponent<engine::BoxCollider>();
    box->addComponent<engine::Rigidbody>();
  }
}

namespace {

// Adds a collider but no Rigidbody, so the box stays put. Callers pass the centre, not the base:
// the ground, 1 high at y = -0.5, has its top at 0.
engine::GameObject* staticBox(engine::GameObject& parent, const char* name, const Vector3& at,
                              const Vector3& size) {
  engine::GameObject* g = engine::GameObject::create(name);
  g->transform().setParent(&parent.transform(), false);
  g->transform().setPosition(at);
  g->addComponent<engine::BoxCollider>()->setSize(size);
  return g;
}

}  // namespace

Yard buildYard(engine::Engine& engine, int enemies, int scatter, bool cover) {
  engine.addService<engine::PhysicsWorld>();
  engine.addService<engine::NavigationService>();
  Yard yard;
  engine::GameObject* ground = engine::GameObject::create("Yard");
  ground->addComponent<engine::NavMeshSource>()->shape = engine::NavMeshSourceShape::Colliders;
  staticBox(*ground, "Ground", {0, -0.5f, 0}, {60, 1, 60});
  staticBox(*ground, "Wall", {0, 1.5f, 0}, {30, 3, 1});
  for (float s : {-1.0f, 1.0f}) {
    // With its centre at 30.5 and 1 m of thickness, the inner face lies at 30, flush with the
    // ground's edge; the 62 m length closes the corners.
    staticBox(*ground, "Fence", {30.5f * s, 1.5f, 0}, {1, 3, 62});
    staticBox(*ground, "Fence", {0, 1.5f, 30.5f * s}, {62, 3, 1});
  }
  if (cover) staticBox(*ground, "LowWall", {0, 0.65f, -10}, {6, 1.3f, 0.6f});
  staticBox(*ground, "Kiosk", {20, 1.5f, -20}, {4, 3, 4});
  engine::GameObject* landmark = engine::GameObject::create("Landmark");
  landmark->transform().setPosition({0, 0, 20});

  yard.player = engine::GameObject::create("Player");
  yard.player->setTag("Player");
  yard.player->transform().setPosition({0, 1.0f, -15});
  auto* capsule = yard.player->addComponent<engine::CapsuleCollider>();
  capsule->setRadius(0.4f);
  capsule->setHeight(2.0f);
  auto* body = yard.player->addComponent<engine::Rigidbody>();
  // Keeps the capsule from tipping over as it is pushed about.
  body->setFreezeRotation(true);
  body->setMass(70);

  yard.camera = engine::GameObject::create("Main Camera");
  yard.camera->addComponent<engine::Camera>();
  yard.orbit = yard.camera->addComponent<TestOrbitCamera>();
  // Must be set before the lateUpdate call below, which would otherwise orbit the world origin.
  yard.orbit->target.reset(&yard.player->transform());
  yard.orbit->lateUpdate();  // placed before the first frame, as a scene file would
  yard.walker = yard.player->addComponent<TestWalker>();
  yard.walker->camera.reset(&yard.camera->transform());
  yard.gun = yard.player->addComponent<TestGun>();
  yard.gun->camera.reset(&yard.camera->transform());

  for (int i = 0; i < enemies; ++i) {
    engine::GameObject* e = engine::GameObject::create("Enemy " + std::to_string(i));
    e->setTag("Enemy");
    // Without cover, rows of three, 6 m apart: enemy 4 has column 1 and row 1, so it stands at x =
    // 0, z = 18.
    e->transform().setPosition(cover ? Vector3{0, 1, -5}
                                     : Vector3{-12.0f + 12.0f * static_cast<float>(i % 3), 1.0f,
                                               12.0f + 6.0f * static_cast<float>(i / 3)});
    e->addComponent<engine::CapsuleCollider>()->setHeight(2.0f);
    e->addComponent<shooter::Health>();
    yard.enemies.push_back(e);
  }
  if (scatter > 0) {
    engine::GameObject* s = engine::GameObject::create("Scatter");
    s->addComponent<TestScatter>()->count = scatter;
  }
  // Comes after the static boxes, since the mesh covers only geometry present when it is built.
  engine::NavMesh::build();
  return yard;
}

}  // namespace bottest
