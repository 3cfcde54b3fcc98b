// The shooter kit at the scale of a street fight: the player and 50 AI enemies chasing and
// shooting through a block of city (one frame, no drawing), and 1,000 projectile rays in one
// frame through the same streets.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "kits/shooter/EnemyController.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ProjectileRay.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonController.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using engine::Vector3;

// 8 x 8 blocks of 12 m buildings, 8 m streets: a 160 m square of city.
constexpr int kBlocks = 8;
constexpr float kBlock = 12.0f;
constexpr float kStreet = 8.0f;
constexpr float kPitch = kBlock + kStreet;
constexpr float kSize = kBlocks * kPitch + kStreet;

void buildCity(engine::Engine& engine) {
  shootertest::addGround(0.0f, kSize + 20.0f);
  engine::Random& r = engine.random();
  for (int i = 0; i < kBlocks; ++i)
    for (int j = 0; j < kBlocks; ++j) {
      const float h = r.range(6.0f, 30.0f);
      const float x = -kSize * 0.5f + kStreet + kPitch * static_cast<float>(i) + kBlock * 0.5f;
      const float z = -kSize * 0.5f + kStreet + kPitch * static_cast<float>(j) + kBlock * 0.5f;
      shootertest::addBox(Vector3{x, h * 0.5f, z}, Vector3{kBlock, h, kBlock}, "Building");
    }
}

// A point in the middle of a street.
Vector3 streetPoint(engine::Random& r) {
  const float along = r.range(-kSize * 0.5f + 4.0f, kSize * 0.5f - 4.0f);
  const float street =
      -kSize * 0.5f + kStreet * 0.5f + kPitch * static_cast<float>(r.range(0, kBlocks + 1));
  return r.value() < 0.5f ? Vector3{along, 0, street} : Vector3{street, 0, along};
}

void BM_PlayerAndFiftyEnemiesFrame(benchmark::State& state) {
  engine::Log::setConsole(false);
  shootertest::ShooterEngine engine({.seed = 3});
  buildCity(engine);
  if (!shootertest::bakeNavMesh(engine)) state.SkipWithError("navigation bake failed");
  auto player = shootertest::addPlayer(Vector3{-kSize * 0.5f + kStreet * 0.5f, 0, 0});
  player.health->isImmortal = true;  // the fight goes on for every timed frame
  std::vector<shootertest::Enemy> enemies;
  engine::Random& r = engine.random();
  for (int i = 0; i < 50; ++i) {
    auto e = shootertest::addEnemy(streetPoint(r), Vector3{1, 0, 0}, 1.0f);
    e.ai->detectRange = 60.0f;
    e.ai->loseTargetTime = 1e6f;
    e.ai->aimSpread = 3.0f;
    e.gun->effects.tracer = false;
    e.gun->effects.sparks = false;
    enemies.push_back(e);
  }
  // Everyone knows where the player is: all 50 chase, those in sight shoot.
  for (auto& e : enemies) e.health->takeDamage(0.001f, player.object);
  player.controller->moveInput = Vector3{0, 0, 1};
  shootertest::simulate(engine, 2.0f);  // paths found, the chase under way

  int shots = 0, frames = 0;
  for (auto _ : state) {
    // Back and forth along the street, so the chase keeps re-planning.
    if (frames % 150 == 0) player.controller->moveInput = -player.controller->moveInput;
    const int before = [&] {
      int n = 0;
      for (auto& e : enemies) n += e.gun->shotsFired();
      return n;
    }();
    engine.step(shootertest::kStep);
    for (auto& e : enemies) shots += e.gun->shotsFired();
    shots -= before;
    ++frames;
  }
  int chasing = 0, attacking = 0, moving = 0;
  for (auto& e : enemies) {
    chasing += e.ai->state() == shooter::EnemyState::Chase;
    attacking += e.ai->state() == shooter::EnemyState::Attack;
    moving += glm::length(e.object->getComponent<engine::NavMeshAgent>()->velocity()) > 0.1f;
  }
  state.counters["enemies"] = static_cast<double>(enemies.size());
  state.counters["chasing"] = chasing;
  state.counters["attacking"] = attacking;
  state.counters["moving"] = moving;
  state.counters["shots_per_frame"] = frames ? static_cast<double>(shots) / frames : 0.0;
  state.counters["bodies"] = static_cast<double>(engine::PhysicsWorld::current()->bodyCount());
}
BENCHMARK(BM_PlayerAndFiftyEnemiesFrame)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_ThousandProjectileRays(benchmark::State& state) {
  engine::Log::setConsole(false);
  shootertest::ShooterEngine engine({.seed = 5});
  buildCity(engine);
  engine::Random& r = engine.random();
  // Targets with health stand in the streets, as enemies would.
  for (int i = 0; i < 50; ++i) shootertest::addTarget(streetPoint(r) + Vector3{0, 1, 0}, 1e9f);
  engine::PhysicsWorld::current()->sync();
  struct Shot {
    Vector3 from, to;
  };
  std::vector<Shot> shots(1000);
  for (Shot& s : shots) {
    s.from = streetPoint(r) + Vector3{0, 1.4f, 0};
    const float a = r.range(0.0f, 2.0f * engine::math::kPi);
    s.to = s.from + Vector3{std::cos(a), r.range(-0.05f, 0.05f), std::sin(a)} * 100.0f;
  }
  shooter::ProjectileSettings settings;
  settings.minDamage = 10;
  settings.maxDamage = 25;
  int hits = 0, damaged = 0;
  for (auto _ : state) {
    hits = 0;
    damaged = 0;
    for (const Shot& s : shots) {
      settings.startPosition = s.from;
      shooter::ProjectileHit hit;
      if (shooter::ProjectileRay::fire(settings, s.from, s.to, nullptr, &hit)) {
        ++hits;
        damaged += hit.object->getComponent<shooter::Health>() != nullptr;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["rays"] = static_cast<double>(shots.size());
  state.counters["hits"] = hits;
  state.counters["on_targets"] = damaged;
}
BENCHMARK(BM_ThousandProjectileRays)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
