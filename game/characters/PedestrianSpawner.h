#pragma once
// Keeps the streets around the player peopled: while the registry's pedestrian count is below
// its cap, a pedestrian (now and then a street fighter) is put on a walkway of the navigation
// mesh in a ring around the player, and the count goes up; pedestrians that wander beyond
// `removeDistance` are removed and counted out. The dead count themselves out when they die, so
// they are only forgotten here. The first fill, at start, may use the whole ring inside
// `maxSpawnDistance`, so the street is busy from the first frame; later ones stay beyond
// `minSpawnDistance`, out of the player's immediate view.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class AICharacterControl;

class PedestrianSpawner : public engine::Component {
 public:
  // ---- Saved fields.
  std::vector<std::string> pedestrianTemplates{"templates/pedestrian.json"};
  std::vector<std::string> fighterTemplates{"templates/street_fighter.json"};
  float fighterShare = 0.2f;       // of the spawned, on average
  float firstFillDistance = 4.0f;  // nearest spawn of the first fill
  float minSpawnDistance = 25.0f;
  float maxSpawnDistance = 60.0f;
  float removeDistance = 90.0f;
  float spawnInterval = 0.3f;  // seconds between later spawns
  float snapDistance = 4.0f;   // how far a drawn point may be from a walkway
  int attemptsPerSpawn = 8;
  bool randomPalette = true;               // dress each in one of the three street palettes
  engine::Ref<engine::GameObject> player;  // the registry's player, else the "Player" object

  // Spawns one pedestrian between the two distances from the player now; null when the cap is
  // reached, there is no player, registry, mesh or template, or no walkway was found.
  engine::GameObject* spawnOne(float minDistance, float maxDistance);
  // Fills up to the cap at once; returns how many were made.
  int fill(float minDistance, float maxDistance);
  // Removes the far ones and forgets the dead; returns how many were removed.
  int cull();

  int aliveCount() const;
  const std::vector<engine::Ref<AICharacterControl>>& pedestrians() const { return alive_; }

  void start() override;
  void update() override;
  void describe(engine::Fields& f) override;

 private:
  engine::GameObject* findPlayer();

  std::vector<engine::Ref<AICharacterControl>> alive_;
  std::vector<engine::Ref<engine::GameObject>> objects_;  // same order as alive_
  float nextSpawn_ = 0;
};
