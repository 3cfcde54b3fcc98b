#pragma once
// "fight": the bot kills the enemies of an arena. It takes the nearest enemy still standing,
// walks toward it over the navigation mesh until it is in range and in sight, turns the camera
// onto it with the look axes and fires, and goes on until none is left. It fails when the
// player dies.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/NavWalker.h"

namespace engine {
class GameObject;
}

namespace bot {

class FightTask : public BotTask {
 public:
  static constexpr const char* kEnemyTag = "Enemy";
  static constexpr const char* kDefaultArena = "TestArena";

  struct Settings {
    float arenaRadius = 60.0f;     // enemies farther than this from the arena are not its enemies
    float engageRange = 25.0f;     // fire from here on, in sight
    float aimTolerance = 0.5f;     // degrees; the shot goes when the crosshair is on the enemy
    double replanSeconds = 1.0;    // enemies move: walk paths are re-made this often
    double noEffectSeconds = 2.0;  // firing this long without hurting the enemy: move closer
    double approachSeconds = 2.0;  // and walk toward it this long before trying again
  };

  // `arena`: the object whose surroundings hold the enemies; empty means the default, and when
  // the default is not in the scene every enemy counts.
  explicit FightTask(std::string arena) : arena_(std::move(arena)) {}
  FightTask(std::string arena, Settings settings) : arena_(std::move(arena)), settings_(settings) {}

  double timeLimit() const override { return 240.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

  // True once an enemy is out of the fight: removed, switched off, or at no health.
  static bool isDown(const engine::GameObject* enemy);

 private:
  engine::GameObject* nearestStanding(Bot& bot) const;
  int standingCount() const;
  bool inSight(Bot& bot, const engine::GameObject& enemy) const;
  // Whether the player's gun has a clear line from its muzzle to the enemy (a low wall the
  // camera looks over still stops the shots).
  bool gunClear(Bot& bot, const engine::GameObject& enemy) const;
  // The enemy's health now (0 with none), to see whether the shots tell.
  static float healthOf(const engine::GameObject& enemy);
  // Whether the first thing on the line from the camera, past the player, is the enemy.
  bool lineHits(Bot& bot, const engine::Vector3& from, const engine::Vector3& direction,
                float length, const engine::GameObject& enemy) const;
  static engine::Vector3 aimPoint(const engine::GameObject& enemy);

  std::string arena_;
  Settings settings_;
  std::vector<engine::Ref<engine::GameObject>> enemies_;
  engine::Ref<engine::GameObject> current_;
  NavWalker walker_;
  bool walking_ = false;
  double lastPlan_ = -1e9;
  double startTime_ = 0;
  int pulls_ = 0;
  bool fireHeld_ = false;
  float lastHealth_ = 0;
  double lastEffect_ = 0;  // when the enemy last lost health (or the bot started firing)
  double approachUntil_ = -1;
  bool firing_ = false;
  size_t downReported_ = 0;
};

}  // namespace bot
