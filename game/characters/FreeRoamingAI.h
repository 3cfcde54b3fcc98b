#pragma once
// A light wanderer for characters the shooter kit's AI drives: while its agent is free it sends
// it to random walkway points, and the only death it knows is being run over (faster than 10
// units per second), after which the character's own ragdoll takes over and the object is
// removed 10 seconds later. No count and no police. It dies once, and never touches its agent
// again after removing it.

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/characters/WanderTarget.h"

namespace engine {
class AudioClip;
class NavMeshAgent;
}  // namespace engine

namespace shooter {
class EnemyController;
}

class FreeRoamingAI : public engine::Component {
 public:
  static constexpr float kRunOverSpeed = 10.0f;  // units per second, exclusive
  static constexpr float kRemoveAfter = 10.0f;

  // ---- Saved fields, in the scene editor's order.
  engine::Ref<engine::NavMeshAgent> agent;          // found at start when not set
  engine::Ref<shooter::EnemyController> character;  // found at start when not set
  engine::Ref<engine::GameObject> playerRoot;       // the ragdoll bones' root
  std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
  engine::Vector3 minBoundsPoint{0};
  engine::Vector3 maxBoundsPoint{0};
  float boundsSize = -std::numeric_limits<float>::infinity();
  bool findTarget = false;  // not used

  void MuckAbout();
  // true: the ragdoll takes over (bodies simulated, colliders on); false: it rests (kinematic,
  // colliders off).
  void DisableRagdoll(bool active);

  bool isDead() const { return dead_; }

  void start() override;
  void update() override;
  void onCollisionEnter(engine::Collision& collision) override;
  void describe(engine::Fields& f) override;

 private:
  bool dead_ = false;
  characters::WanderTarget::LastTarget lastTarget_;
};
