/*
 * Turns trigger input into shots or melee swings of the weapons in the right hand. Input calls
 * only record a press, a held trigger and an aim; update() uses them once a frame, refreshing the
 * aim point before it fires an active gun, or swinging the melee weapon when there is none. The
 * set methods fill the slots and parent the weapon to rightHand, and animation triggers go to the
 * Animator looked up in awake().
 */
#include "kits/shooter/WeaponManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kits/shooter/CharacterAnimation.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/ShootingWeapon.h"

SKYWAY_REGISTER_AS(shooter::WeaponManager, "shooter.WeaponManager")
    .method("setRightWeapon", &shooter::WeaponManager::setRightWeapon)
    .method("setRightMeleeWeapon", &shooter::WeaponManager::setRightMeleeWeapon)
    .method("clearRightWeapon", &shooter::WeaponManager::clearRightWeapon)
    .method("clearRightMeleeWeapon", &shooter::WeaponManager::clearRightMeleeWeapon)
    .method("reload", &shooter::WeaponManager::reload)
    .method("meleeAttack", &shooter::WeaponManager::meleeAttack)
    .method("enableMeleeHitBoxes", &shooter::WeaponManager::enableMeleeHitBoxes)
    .method("disableMeleeHitBoxes", &shooter::WeaponManager::disableMeleeHitBoxes);

namespace shooter {

namespace math = engine::math;
using engine::Vector3;

void WeaponManager::awake() {
  animator_ = getComponent<engine::Animator>();
}

void WeaponManager::hold(engine::GameObject& weapon) {
  engine::GameObject* hand = rightHand.get();
  // A weapon that is the hand object itself cannot be its own parent. One already under the hand
  // returns on the next line, so a local pose adjusted there survives being set again.
  if (!hand || &weapon.transform() == &hand->transform()) return;
  if (weapon.transform().parent() == &hand->transform()) return;
  weapon.transform().setParent(&hand->transform(), false);
  weapon.transform().setLocalPosition(Vector3{0});
  weapon.transform().setLocalRotation(math::kIdentity);
}

void WeaponManager::setRightWeapon(engine::GameObject* weapon) {
  // The component may sit on a child, but hold() parents the whole object passed in. An object
  // without a ShootingWeapon empties the slot, just as null does.
  ShootingWeapon* w = weapon ? weapon->getComponentInChildren<ShootingWeapon>(true) : nullptr;
  rightWeapon = w;
  if (w) hold(*weapon);
}

void WeaponManager::setRightMeleeWeapon(engine::GameObject* weapon) {
  // The old weapon's hit boxes must go off before the slot is overwritten, because afterwards this
  // class has no reference to reach them by.
  clearRightMeleeWeapon();
  MeleeWeapon* m = weapon ? weapon->getComponentInChildren<MeleeWeapon>(true) : nullptr;
  rightMeleeWeapon = m;
  if (m) {
    if (!m->owner) m->owner = &gameObject();
    hold(*weapon);
  }
}

void WeaponManager::clearRightMeleeWeapon() {
  if (MeleeWeapon* m = rightMeleeWeapon.get()) m->setActiveHitBoxes(false);
  rightMeleeWeapon.reset();
}

bool WeaponManager::holdsRightHandWeapon() const {
  const ShootingWeapon* w = rightWeapon.get();
  return w && w->gameObject().activeInHierarchy();
}

bool WeaponManager::holdsMeleeWeapon() const {
  const MeleeWeapon* m = rightMeleeWeapon.get();
  return m && m->gameObject().activeInHierarchy();
}

void WeaponManager::setAim(const Vector3& origin, const Vector3& direction) {
  const Vector3 d = math::normalized(direction);
  // A zero direction is ignored and the previous aim stays. Once one aim is accepted, hasAim_
  // stays true and the fallback in updateAimPoint() is no longer used.
  if (math::sqrMagnitude(d) == 0) return;
  aimOrigin_ = origin;
  aimDirection_ = d;
  hasAim_ = true;
}

void WeaponManager::updateAimPoint() {
  if (!hasAim_) {
    aimOrigin_ = transform().position() + math::kUp * 1.4f;
    aimDirection_ = transform().forward();
  }
  // The far end is set first, so a miss or an absent physics world still leaves a target: 200
  // units along the ray with the default aimRange.
  aimPoint_ = aimOrigin_ + aimDirection_ * aimRange;
  auto* world = engine::PhysicsWorld::current();
  if (!world) return;
  // What the view centres on, skipping the character itself (a camera behind the shoulder
  // looks past it).
  const engine::Rigidbody* self = getComponent<engine::Rigidbody>();
  engine::RaycastHit hit;
  if (world->raycast(aimOrigin_, aimDirection_, aimRange, static_cast<uint32_t>(aimLayer),
                     engine::QueryTriggerInteraction::Ignore, &hit, self))
    aimPoint_ = hit.point;
}

void WeaponManager::fire() {
  ShootingWeapon* w = rightWeapon.get();
  if (!w || !holdsRightHandWeapon()) return;
  if (w->shootAt(aimPoint_, &gameObject())) {
    CharacterAnimation::setTrigger(animator_.get(), AnimParams::kShoot);
    onShot.raise();
  }
}

void WeaponManager::triggerPressed() {
  pressed_ = true;
}

void WeaponManager::reload() {
  ShootingWeapon* w = rightWeapon.get();
  if (!w || !holdsRightHandWeapon() || w->isReloading()) return;
  // A reload that ran shows either as one in progress or as a changed reserve. When neither is
  // seen, nothing was loaded and no animation plays.
  const int before = w->reserveAmmo;
  w->reload();
  if (w->isReloading() || w->reserveAmmo != before)
    CharacterAnimation::setTrigger(animator_.get(), AnimParams::kReload);
}

void WeaponManager::meleeAttack() {
  MeleeWeapon* m = rightMeleeWeapon.get();
  if (!m || !holdsMeleeWeapon()) return;
  onMeleeAttack.raise();
  engine::Animator* a = animator_.get();
  if (a && a->controller && a->controller->findParameter(AnimParams::kAttack) >= 0) {
    a->setTrigger(AnimParams::kAttack);
    return;
  }
  // No swing animation to time the strike: strike at once for the swing time.
  enableMeleeHitBoxes();
  // The method is named by a string, so renaming it means changing this text and the registration
  // together.
  invoke("disableMeleeHitBoxes", meleeSwingTime);
}

void WeaponManager::enableMeleeHitBoxes() {
  if (MeleeWeapon* m = rightMeleeWeapon.get()) m->setActiveHitBoxes(true);
}

void WeaponManager::disableMeleeHitBoxes() {
  if (MeleeWeapon* m = rightMeleeWeapon.get()) m->setActiveHitBoxes(false);
}

void WeaponManager::update() {
  const bool pressed = pressed_;
  // Cleared before anything acts, so a press lasts one update even with empty hands, and several
  // presses between two updates count as one.
  pressed_ = false;
  ShootingWeapon* w = holdsRightHandWeapon() ? rightWeapon.get() : nullptr;
  if (w) {
    // A held trigger repeats only for automatic guns; the melee branch below needs a fresh press
    // for each swing.
    if (pressed || (triggerHeld_ && w->automatic)) {
      updateAimPoint();
      fire();
    }
  } else if (pressed) {
    meleeAttack();
  }
}

void WeaponManager::describe(engine::Fields& f) {
  f("rightWeapon", rightWeapon)("rightMeleeWeapon", rightMeleeWeapon)("rightHand", rightHand)(
      "aimRange", aimRange)("aimLayer", aimLayer)("meleeSwingTime", meleeSwingTime);
}

}  // namespace shooter
