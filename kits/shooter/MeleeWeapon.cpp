/*
 * Ties a melee weapon to its hit boxes and switches them together. At awake it gathers the boxes
 * and claims those without a weapon; each swing then turns them on and off, and a box that touches
 * something comes back here for the damage, the hit sound and the wielder.
 */
#include "kits/shooter/MeleeWeapon.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "kits/shooter/MeleeHitBox.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/WeaponManager.h"

SKYWAY_REGISTER_AS(shooter::MeleeWeapon, "shooter.MeleeWeapon");

namespace shooter {

void MeleeWeapon::awake() {
  if (hitBoxes.empty())
    for (MeleeHitBox* b : getComponentsInChildren<MeleeHitBox>(true)) hitBoxes.emplace_back(b);
  for (auto& b : hitBoxes)
    if (b && !b->weapon) b->weapon = this;
}

engine::GameObject* MeleeWeapon::wielder() const {
  // Falls back from the explicit owner to a WeaponManager above, then to the weapon's own object,
  // so the result is never null.
  if (engine::GameObject* o = owner.get()) return o;
  if (WeaponManager* m = getComponentInParent<WeaponManager>()) return &m->gameObject();
  return &gameObject();
}

void MeleeWeapon::setActiveHitBoxes(bool on) {
  // Only the change from off to on is audible; repeated calls stay silent.
  if (on && !active_) engine::AudioSource::playClipOn(gameObject(), swingSound);
  active_ = on;
  for (auto& b : hitBoxes)
    if (MeleeHitBox* box = b.get()) box->setActive(on);
}

void MeleeWeapon::describe(engine::Fields& f) {
  f("damage", damage)("hitBoxes", hitBoxes)("owner", owner)("swingSound", swingSound)("hitSound",
                                                                                      hitSound);
}

}  // namespace shooter
