#pragma once
// The pedestrian's brain. It wanders between random points of the walkways at half the agent's
// speed, stands still for `blockTime` after a hit and then flees at full speed for `coolTime`
// seconds of running; it dies when run over, beaten or shot. A death plays a cry, lowers the
// street's population count and, for beatings and shootings, calls the police on the player;
// run over or beaten, the body is thrown away from the cause as a ragdoll.
//
// The agent plans and the character mover carries the body (see CharacterMover). A pedestrian
// dies once: the first lethal blow, bullet or car of a frame wins, and the component is off at
// once, so anything else arriving in the same step finds it dead.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/characters/WanderTarget.h"

namespace engine {
class AudioClip;
class MeshRenderer;
class NavMeshAgent;
}  // namespace engine

namespace ui {
class CharacterMover;
}

class AICharacterControl : public engine::Component {
 public:
  static constexpr float kRunOverSpeed = 5.0f;    // units per second, exclusive
  static constexpr float kRemoveAfter = 5.0f;     // seconds from death to removal
  static constexpr float kLookAtDelay = 1.0f;     // seconds from a blow to the turn
  static constexpr float kEffectLifetime = 1.0f;  // of the blood effect
  static constexpr int kUnknownMeleeDamage = 10;  // a hit box with a negative value

  // ---- Saved fields, in the scene editor's order.
  engine::Ref<engine::NavMeshAgent> agent;     // found at start when not set
  engine::Ref<ui::CharacterMover> character;   // found at start when not set
  engine::Ref<engine::GameObject> playerRoot;  // the ragdoll bones' root; this object if unset
  std::vector<engine::Ref<engine::MeshRenderer>>
      SkinParts;  // every renderer under playerRoot if empty
  std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
  engine::Vector3 minBoundsPoint{0};
  engine::Vector3 maxBoundsPoint{0};
  float boundsSize = -std::numeric_limits<float>::infinity();
  bool findTarget = false;  // not used
  bool carOn = false;       // the police were called by this one's shooting death
  float totalHealth = 100.0f;
  float currentHealth = 100.0f;
  float blockTime = 2.0f;
  std::string bloodParticle;  // object template file
  std::vector<std::shared_ptr<engine::AudioClip>> DontKillMe;
  bool isHitted = false;
  std::string DeadBody;  // object template file
  float ragdollForce = 50.0f;
  float coolTime = 5.0f;
  float coolCounter = 0.0f;
  bool isCooled = false;

  // ---- Operations.
  void MuckAbout();
  // A walkable point to go to; none while there is no mesh or the draw found no walkway.
  std::optional<engine::Vector3> GetRandomTargetPoint();
  void OnBulletEffect(int dmg, engine::Vector3 dir);
  void lookAtDelay();
  engine::Routine startBlocking(float time);
  void DeadRagdoll(engine::Vector3 dir);

  // Who fired the shot that reaches OnBulletEffect next (the projectile hit handler sets it).
  // The police come for the player's crimes only: a pedestrian shot by someone else (an
  // enemy's stray shot) calls nobody. The player's shots include those of a vehicle the player
  // sits in; unknown attackers count as the player. Blows hurt only when the player deals them.
  void setAttacker(engine::GameObject* attacker) { attacker_ = attacker; }

  bool isDead() const { return dead_; }
  // The ragdoll made at death, while it lasts.
  engine::GameObject* deadBody() const { return ragdoll_.get(); }
  // True while the blocking routine holds the agent.
  bool isBlocking() const { return blocking_; }

  void start() override;
  void update() override;
  void onCollisionEnter(engine::Collision& collision) override;
  void onTriggerEnter(engine::Collider& other) override;
  void describe(engine::Fields& f) override;

 private:
  // The steps every death shares; false when already dead.
  bool beginDeath();
  void endCommonDeath();
  void hurt();
  void spawnBlood();
  bool ownCollider(const engine::Collider& c) const;
  bool touchesBody(const engine::Collider& hitBox) const;
  bool byPlayer(const engine::GameObject* attacker) const;

  bool dead_ = false;
  bool blocking_ = false;
  engine::Ref<engine::GameObject> ragdoll_;
  engine::Ref<engine::GameObject> attacker_;
  characters::WanderTarget::LastTarget lastTarget_;
};
