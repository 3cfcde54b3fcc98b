/*
 * Turns trigger contacts during a swing into melee damage. MeleeWeapon::setActiveHitBoxes calls
 * setActive, which enables or disables the colliders and starts a fresh list of victims. While
 * they are on, onTriggerEnter looks up the touched Health, leaves out the wielder and repeat
 * contacts, then deals the weapon's scaled damage and raises its onStrike.
 */
#include "kits/shooter/MeleeHitBox.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/MeleeWeapon.h"

SKYWAY_REGISTER_AS(shooter::MeleeHitBox, "shooter.MeleeHitBox")
    .method("setActive", &shooter::MeleeHitBox::setActive);

namespace shooter {

void MeleeHitBox::awake() {
  gameObject().setTag(kTag);
  if (!weapon) weapon = getComponentInParent<MeleeWeapon>();
  for (engine::Collider* c : getComponents<engine::Collider>()) {
    c->setIsTrigger(true);
    c->setEnabled(active_);
  }
}

void MeleeHitBox::setActive(bool on) {
  // Cleared only when going from off to on, so a repeated setActive(true) in mid-swing does not
  // let the same victim be struck twice.
  if (on && !active_) struck_.clear();
  active_ = on;
  for (engine::Collider* c : getComponents<engine::Collider>()) c->setEnabled(on);
}

void MeleeHitBox::onTriggerEnter(engine::Collider& other) {
  MeleeWeapon* w = weapon.get();
  if (!active_ || !w) return;
  Health* target = other.gameObject().getComponentInParent<Health>();
  if (!target) return;
  engine::GameObject* wielder = w->wielder();
  engine::GameObject& victim = target->gameObject();
  // Checked in both directions, so the wielder is spared whether its Health sits on the wielder,
  // on a child or on a parent.
  if (wielder && (&victim == wielder || victim.transform().isChildOf(wielder->transform()) ||
                  wielder->transform().isChildOf(victim.transform())))
    return;
  // One blow per swing, however many of the target's colliders the box passes through.
  for (auto& s : struck_)
    if (s.get() == &victim) return;
  struck_.emplace_back(&victim);
  Damage d;
  // A weapon damage of 20 at 50 percent gives 20 * 50 / 100 = 10.
  d.amount = w->damage * static_cast<float>(damagePercentage) / 100.0f;
  d.sender = wielder;
  d.hitPoint = other.closestPoint(transform().position());
  d.direction = engine::math::normalized(victim.transform().position() - transform().position());
  d.kind = "melee";
  const engine::Ref<MeleeWeapon> alive(w);
  engine::AudioSource::playClipOn(w->gameObject(), w->hitSound);
  target->takeDamage(d);
  if (alive) w->onStrike.raise(*target);
}

void MeleeHitBox::describe(engine::Fields& f) {
  f("damagePercentage", damagePercentage)("weapon", weapon);
}

}  // namespace shooter
