#pragma once
// Puts an enemy from a template at every spawn point of an area as the scene loads (the city
// makes its spawn points while it is generated, so the enemies cannot be placed in the scene
// file): each faces the area's middle and patrols between its spawn point and a point
// `patrolDistance` toward that middle. They stand before the first frame, so whatever reads the
// loaded scene (a bot, a mission) finds them; an area made later gets its enemies at start.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace city {

class EnemySpawner : public engine::Component {
 public:
  // ---- Saved fields.
  std::string enemyTemplate = "templates/arena_enemy.json";  // relative to the content folder
  std::string spawnTag = "EnemySpawn";
  std::string areaName = "TestArena";  // only spawn points under this object; empty: all
  float patrolDistance = 6.0f;
  bool spawnOnStart = true;

  // Spawns at every point now; returns how many enemies were made.
  int spawnAll();
  void SpawnAll() { spawnAll(); }  // scene-callable
  const std::vector<engine::Ref<engine::GameObject>>& spawned() const { return spawned_; }
  int aliveCount() const;

  void awake() override;
  void start() override;
  void describe(engine::Fields& f) override;

 private:
  int spawnAll(bool warn);

  std::vector<engine::Ref<engine::GameObject>> spawned_;
  bool done_ = false;
};

}  // namespace city
