#pragma once
// An AI fighter: it patrols its points, notices the player within range and field of view when
// nothing blocks the line of sight (or at once when hurt), chases over the navigation mesh,
// stops at a fighting distance, turns to the player and shoots with an aim spread. It dies once
// when its health runs out: its death event, then the game's enemy-death hook, and its object
// is removed `removeAfterDeath` seconds later. Disabling the component stops it where it is.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace shooter {

class Health;
class ShootingWeapon;
struct Damage;

enum class EnemyState { Patrol, Chase, Attack, Dead };
SKYWAY_ENUM(EnemyState, Patrol, Chase, Attack, Dead)

class EnemyController : public engine::Component {
 public:
  // ---- Saved fields.
  std::vector<engine::Vector3> patrolPoints;  // walked in turn; empty: stand guard
  float patrolWaitTime = 1.5f;
  float patrolSpeed = 1.5f;
  float chaseSpeed = 3.5f;
  float detectRange = 25.0f;
  float fieldOfView = 160.0f;    // full angle, degrees
  float closeSenseRange = 2.5f;  // noticed all round within this, in sight or not hurt
  float shootRange = 20.0f;
  float keepDistance = 8.0f;   // stops closing in once this near and in sight
  float aimSpread = 4.0f;      // half-angle of the aim cone, degrees
  float aimTolerance = 25.0f;  // fires only when facing the player within this, degrees
  float eyeHeight = 1.6f;
  float targetHeight = 1.2f;  // aims at this height above the target's feet
  float turnSpeed = 360.0f;   // degrees per second while standing and aiming
  float perceptionInterval = 0.2f;
  float loseTargetTime = 6.0f;  // gives up the chase this long after last seeing the player
  float removeAfterDeath = 5.0f;
  int sightMask = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  std::string targetTag = "Player";
  engine::Ref<engine::GameObject> target;  // found by tag when not set
  engine::Ref<ShootingWeapon> weapon;      // found among the children when not set

  // ---- State.
  EnemyState state() const { return state_; }
  bool isDead() const { return state_ == EnemyState::Dead; }
  bool canSeeTarget() const { return seen_; }
  engine::Vector3 lastKnownTargetPosition() const { return lastKnown_; }

  // Looks for the target now (the update does it every perceptionInterval).
  bool perceive();

  // Raised once, when the enemy dies, before the game's enemy-death hook.
  engine::Event<EnemyController&> onDead;

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;
  void describe(engine::Fields& f) override;

 private:
  engine::GameObject* findTarget();
  bool lineOfSight(const engine::Vector3& from, engine::GameObject& target) const;
  void onDamaged(const Damage& damage);
  void die();
  void patrol(float dt);
  void chase(engine::GameObject& target, float dt);
  void faceTowards(const engine::Vector3& point, float dt);
  void tryShoot(engine::GameObject& target);
  void goTo(const engine::Vector3& point, float speed);
  void halt();

  engine::Ref<engine::NavMeshAgent> agent_;
  engine::Ref<Health> health_;
  engine::Ref<engine::Animator> animator_;
  EnemyState state_ = EnemyState::Patrol;
  bool seen_ = false;
  bool alerted_ = false;
  double lastSeen_ = -1e9;
  float nextPerception_ = 0;
  engine::Vector3 lastKnown_{0};
  engine::Vector3 lastDestination_{1e9f};
  double nextRepath_ = 0;
  size_t patrolIndex_ = 0;
  float waited_ = 0;
};

}  // namespace shooter
