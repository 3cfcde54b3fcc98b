/*
 * Instantiates an enemy template at each tagged spawn point, optionally limited to the points
 * below a named area, and keeps references so the living ones can be counted. awake makes a quiet
 * first attempt and start a second one that may warn, but only if the first did not find the area.
 * Both go through spawnAll(bool), as does the public call, which ignores done_ and so adds another
 * set of enemies each time.
 */
#include "game/city/EnemySpawner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/TemplateLibrary.h"
#include "kits/shooter/EnemyController.h"

SKYWAY_REGISTER_AS(city::EnemySpawner, "EnemySpawner").method("SpawnAll", &city::EnemySpawner::SpawnAll);

namespace city {

using engine::Vector3;

namespace {

bool under(const engine::Transform* t, const engine::GameObject& root) {
  // The walk starts at the object itself, so the root counts as being under itself.
  for (; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

std::string contentPath(const std::string& path) {
  // Empty paths and paths starting with a slash pass through unchanged; others are joined to the
  // asset root if one is set.
  if (path.empty() || path.front() == '/') return path;
  const std::string& root = engine::AssetLibrary::instance().root();
  return root.empty() ? path : root + "/" + path;
}

}  // namespace

void EnemySpawner::describe(engine::Fields& f) {
  Component::describe(f);
  f("enemyTemplate", enemyTemplate)("spawnTag", spawnTag)("areaName", areaName)(
      "patrolDistance", patrolDistance)("spawnOnStart", spawnOnStart);
}

void EnemySpawner::awake() {
  // The city before this object in the scene has made its spawn points by now; agents made
  // before the navigation bake join the crowd on their first frame.
  if (spawnOnStart) spawnAll(false);
}

void EnemySpawner::start() {
  if (spawnOnStart && !done_) spawnAll(true);
}

int EnemySpawner::aliveCount() const {
  int n = 0;
  for (const auto& e : spawned_) {
    // Empty references and enemies without a controller are not counted as alive.
    const auto* ai = e ? e->getComponent<shooter::EnemyController>() : nullptr;
    n += ai && !ai->isDead() ? 1 : 0;
  }
  return n;
}

int EnemySpawner::spawnAll() {
  return spawnAll(true);
}

int EnemySpawner::spawnAll(bool warn) {
  engine::Engine& engine = gameObject().engine();
  engine::GameObject* area = areaName.empty() ? nullptr : engine.findObject(areaName);
  if (!areaName.empty() && !area) {
    if (warn) engine::Log::warning(fmt::format("EnemySpawner: no area named \"{}\"", areaName));
    return 0;
  }
  // Set once the area is settled but before the template loads, so start retries after a missing
  // area, not after a missing template.
  done_ = true;
  auto* library = engine.findService<engine::TemplateLibrary>();
  engine::GameObject* original = library ? library->load(contentPath(enemyTemplate)) : nullptr;
  if (!original) {
    engine::Log::warning(fmt::format("EnemySpawner: no enemy template \"{}\"", enemyTemplate));
    return 0;
  }
  int made = 0;
  for (engine::GameObject* point : engine.findObjectsWithTag(spawnTag)) {
    if (area && !under(&point->transform(), *area)) continue;
    const Vector3 at = point->transform().position();
    Vector3 toMiddle = area ? area->transform().position() - at : Vector3(0);
    toMiddle.y = 0;
    const float length = std::sqrt(toMiddle.x * toMiddle.x + toMiddle.z * toMiddle.z);
    // For a point at (10, 0, 0) and a middle at the origin, facing is (-1, 0, 0) and yaw is -90
    // degrees. With no area, or a point on the middle, the length is zero and the enemy faces +z.
    const Vector3 facing = length > 1e-3f ? toMiddle / length : Vector3(0, 0, 1);
    const float yaw = std::atan2(facing.x, facing.z) * 57.29578f;
    engine::GameObject* enemy =
        engine.instantiate(*original, at, engine::math::euler({0, yaw, 0}));
    if (!enemy) continue;
    // Patrol points already set in the template are kept. The distance is capped by the length so
    // the patrol never runs past the middle: with 6 units set and 4 to go, it turns at the middle.
    if (auto* ai = enemy->getComponent<shooter::EnemyController>(); ai && patrolDistance > 0 &&
                                                                    ai->patrolPoints.empty())
      ai->patrolPoints = {at + facing * std::min(patrolDistance, length), at};
    spawned_.emplace_back(enemy);
    ++made;
  }
  return made;
}

}  // namespace city
