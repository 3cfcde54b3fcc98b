#pragma once
// Health of a character or a destructible thing: a maximum, the current value, damage with the
// one who sent it, and a death raised exactly once however many lethal hits arrive together.
// An Animator on the same object gets the "Hit" trigger for each blow and "Dead" for the last.

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace shooter {

// One blow: how much, from whom and where.
struct Damage {
  float amount = 0;
  engine::Ref<engine::GameObject> sender;  // who caused it (a character, a vehicle); may be none
  engine::Vector3 hitPoint{0};
  engine::Vector3 direction{0};  // the way the blow travelled; zero when unknown
  std::string kind;              // "bullet", "melee", "zone"..., for reactions
};

class Health : public engine::Component {
 public:
  // Saved fields.
  float maxHealth = 100.0f;
  float currentHealth = -1.0f;  // negative: start at maxHealth
  bool isImmortal = false;      // takes hits (events, reactions) but never loses health
  // Marks the player's health: its death goes through the player-death hook first.
  bool isPlayer = false;

  bool isDead() const { return dead_; }
  // The sender of the blow that killed, or none.
  engine::GameObject* killer() const { return killer_.get(); }

  void takeDamage(const Damage& damage);
  void takeDamage(float amount, engine::GameObject* sender = nullptr);
  // Scene-callable form (damage zones, buttons).
  void TakeDamage(float amount) { takeDamage(amount); }
  void addHealth(float amount);
  // Back to full and alive (a respawn); the death may be raised again afterwards.
  void resetHealth();

  // Every blow that got through, after health was lowered (also the lethal one).
  engine::Event<const Damage&> onReceiveDamage;
  // The first time health reaches 0 or below.
  engine::Event<engine::GameObject&> onDead;

  void awake() override;
  void describe(engine::Fields& f) override;

 private:
  bool dead_ = false;
  engine::Ref<engine::GameObject> killer_;
};

}  // namespace shooter
