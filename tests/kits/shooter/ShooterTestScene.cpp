/*
 * Assembles the scenes out of engine objects and steps an engine through them. The static geometry
 * and the targets all go through addBox, while addPlayer and addEnemy put a capsule, a rigidbody
 * and the kit's components on one object and return pointers to the parts a test looks at.
 * GameObject::create is given no engine, so a ShooterEngine has to be constructed before any of
 * these helpers run. bakeNavMesh sees only the boxes that exist when it is called, so the geometry
 * comes first.
 */
#include "tests/kits/shooter/ShooterTestScene.h"

#include <cmath>

#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/shooter/EnemyController.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/WeaponManager.h"

namespace shootertest {

namespace math = engine::math;
using engine::GameObject;
using engine::Vector3;

ShooterEngine::ShooterEngine(engine::EngineOptions options) : Engine(options) {
  addService<engine::InputSystem>();
  addService<engine::PhysicsWorld>();
  addService<engine::NavigationService>();
  addService<engine::AnimatorService>();
  addService<engine::TemplateLibrary>();
  addService<engine::AudioMixer>();  // weapons and steps play their sounds
}

GameObject* addBox(const Vector3& centre, const Vector3& size, const char* name) {
  GameObject* g = GameObject::create(name);
  g->transform().setPosition(centre);
  g->addComponent<engine::BoxCollider>()->setSize(size);
  return g;
}

GameObject* addGround(float top, float size) {
  // The slab is 1 m thick, so its centre goes half a metre below the wanted surface: top = 0 puts
  // the centre at y = -0.5.
  return addBox(Vector3{0, top - 0.5f, 0}, Vector3{size, 1.0f, size}, "Ground");
}

GameObject* addRamp(float degrees, float startZ, float width, float length) {
  const float a = degrees * math::kDeg2Rad;
  const float thick = 0.4f;
  // The slab's top face runs from (startZ, 0) up the slope; its centre sits half a thickness
  // below the middle of that face.
  const Vector3 faceMid{0, std::sin(a) * length * 0.5f, startZ + std::cos(a) * length * 0.5f};
  const Vector3 normal{0, std::cos(a), -std::sin(a)};
  // For 30 degrees and a length of 8 the face's middle is 2 m up and 3.46 m past startZ; going 0.2
  // m back along the normal puts the centre at y = 1.83.
  GameObject* g = addBox(faceMid - normal * (thick * 0.5f), Vector3{width, thick, length}, "Ramp");
  g->transform().setRotation(math::euler(-degrees, 0, 0));
  return g;
}

Player addPlayer(const Vector3& feet) {
  Player p;
  p.object = GameObject::create("Player");
  p.object->setTag("Player");
  // Starts 2 cm above the surface so the capsule does not begin in contact with it; a test lets it
  // settle before measuring.
  p.object->transform().setPosition(feet + Vector3{0, 0.02f, 0});
  auto* capsule = p.object->addComponent<engine::CapsuleCollider>();
  capsule->setRadius(kRadius);
  capsule->setHeight(kHeight);
  // Raising the capsule by half its height makes the object's origin the feet, which the tests
  // rely on when they read its position.
  capsule->setCenter(Vector3{0, kHeight * 0.5f, 0});
  p.object->addComponent<engine::Rigidbody>()->setMass(70.0f);
  p.health = p.object->addComponent<shooter::Health>([](shooter::Health& h) { h.isPlayer = true; });
  p.weapons = p.object->addComponent<shooter::WeaponManager>();
  p.controller = p.object->addComponent<shooter::ThirdPersonController>();
  return p;
}

shooter::ShootingWeapon* addGun(GameObject& owner, float damage) {
  GameObject* g = GameObject::create("Gun");
  g->transform().setParent(&owner.transform(), false);
  g->transform().setLocalPosition(Vector3{0.3f, 1.4f, 0.3f});
  auto* gun = g->addComponent<shooter::ShootingWeapon>([&](shooter::ShootingWeapon& w) {
    // Equal minimum and maximum damage makes each hit cost the same, so a test can work out the
    // number of hits from the health lost.
    w.minDamage = damage;
    w.maxDamage = damage;
    w.effects.tracer = false;
    w.effects.sparks = false;
  });
  if (auto* m = owner.getComponent<shooter::WeaponManager>()) m->setRightWeapon(g);
  return gun;
}

GameObject* addTarget(const Vector3& centre, float health, const char* name) {
  GameObject* g = addBox(centre, Vector3{1, 2, 1}, name);
  g->addComponent<shooter::Health>([&](shooter::Health& h) { h.maxHealth = health; });
  return g;
}

Enemy addEnemy(const Vector3& feet, const Vector3& facing, float damage) {
  Enemy e;
  e.object = GameObject::create("Enemy");
  e.object->setTag("Enemy");
  e.object->transform().setPositionAndRotation(feet, math::lookRotation(math::normalized(facing)));
  auto* capsule = e.object->addComponent<engine::CapsuleCollider>();
  capsule->setRadius(kRadius);
  capsule->setHeight(kHeight);
  capsule->setCenter(Vector3{0, kHeight * 0.5f, 0});
  // Kinematic, so gravity and contacts do not push it about.
  e.object->addComponent<engine::Rigidbody>()->setIsKinematic(true);
  e.object->addComponent<engine::NavMeshAgent>([](engine::NavMeshAgent& a) {
    a.radius = 0.4f;
    a.height = 1.8f;
    a.acceleration = 20.0f;
    a.angularSpeed = 360.0f;
  });
  e.health = e.object->addComponent<shooter::Health>();
  e.gun = addGun(*e.object, damage);
  e.gun->infiniteAmmo = true;
  e.gun->fireRate = 2.0f;
  e.ai = e.object->addComponent<shooter::EnemyController>();
  return e;
}

bool bakeNavMesh(engine::Engine& engine) {
  engine::NavMeshBuildInput input;
  for (auto* box : engine.findObjectsOfType<engine::BoxCollider>()) {
    // Boxes on a rigidbody can move and triggers block nothing, so neither belongs in a fixed
    // mesh.
    if (box->attachedRigidbody() || box->isTrigger()) continue;
    // Centre and size are local to the box; the matrix carries its position and rotation, which is
    // what makes a ramp come out sloped.
    input.addBox(box->center(), box->size(), engine::NavMesh::kWalkableArea,
                 box->transform().localToWorldMatrix());
  }
  return engine::NavMesh::build(input);
}

void simulate(engine::Engine& engine, float seconds) {
  // Rounds to the nearest whole step, because a float quotient such as 0.7 / 0.02 can land just
  // under 35 and truncation would lose a frame. Anything shorter than half a step runs no frames.
  engine.run(static_cast<int>(std::lround(seconds / kStep)), kStep);
}

float gapToWallX(const GameObject& player, float wallX) {
  // Negative once the capsule reaches past the plane. With the wall at 2.5 and the player at x =
  // 2.18 the gap is 0.02.
  return wallX - (player.transform().position().x + kRadius);
}

}  // namespace shootertest
