#include "kits/shooter/Health.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "kits/shooter/CharacterAnimation.h"
#include "kits/shooter/ShooterHooks.h"

SKYWAY_REGISTER_AS(shooter::Health, "shooter.Health")
    .method("TakeDamage", &shooter::Health::TakeDamage)
    .method("addHealth", &shooter::Health::addHealth)
    .method("resetHealth", &shooter::Health::resetHealth);

namespace shooter {

void Health::awake() {
  if (currentHealth < 0 || currentHealth > maxHealth) currentHealth = maxHealth;
  dead_ = currentHealth <= 0;
}

void Health::takeDamage(float amount, engine::GameObject* sender) {
  Damage d;
  d.amount = amount;
  d.sender = sender;
  d.hitPoint = transform().position();
  takeDamage(d);
}

void Health::takeDamage(const Damage& damage) {
  // The dead take no more blows: two lethal hits in one frame kill once.
  if (dead_ || damage.amount <= 0) return;
  if (!isImmortal) currentHealth -= damage.amount;
  const bool dies = currentHealth <= 0;
  if (dies) {
    currentHealth = std::max(currentHealth, 0.0f);
    dead_ = true;
    killer_ = damage.sender.get();
  }
  // The body reacts first, so handlers below may still play a state of their own over it.
  engine::Animator* animator = getComponent<engine::Animator>();
  CharacterAnimation::setTrigger(animator, dies ? AnimParams::kDead : AnimParams::kHit);
  onReceiveDamage.raise(damage);
  if (!dies) return;
  // A handler above may have destroyed us; the death still counts, raised on what is left.
  const engine::Ref<engine::GameObject> self(&gameObject());
  if (isPlayer) ShooterHooks::current().onPlayerDead.raise(*this);
  if (self) onDead.raise(gameObject());
}

void Health::addHealth(float amount) {
  if (dead_ || amount <= 0) return;
  currentHealth = std::min(maxHealth, currentHealth + amount);
}

void Health::resetHealth() {
  currentHealth = maxHealth;
  dead_ = false;
  killer_.reset();
}

void Health::describe(engine::Fields& f) {
  f("maxHealth", maxHealth)("currentHealth", currentHealth)("isImmortal", isImmortal)("isPlayer",
                                                                                      isPlayer);
}

}  // namespace shooter
