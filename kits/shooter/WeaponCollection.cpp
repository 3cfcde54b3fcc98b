/*
 * Adds weapons to a carried list without repeats and puts the held one on the ground. A drop reads
 * the hand slots of the WeaponManager, empties them, takes the object off the list, moves it into
 * the world and raises onDropWeapon last, so listeners find hands and list already up to date.
 */
#include "kits/shooter/WeaponCollection.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/WeaponManager.h"

SKYWAY_REGISTER_AS(shooter::WeaponCollection, "shooter.WeaponCollection")
    .method("dropWeapon", &shooter::WeaponCollection::dropWeapon)
    .method("addWeapon", &shooter::WeaponCollection::addWeapon);

namespace shooter {

void WeaponCollection::awake() {
  if (!manager) manager = getComponent<WeaponManager>();
}

void WeaponCollection::addWeapon(engine::GameObject* weapon) {
  if (!weapon) return;
  for (auto& w : weapons)
    if (w.get() == weapon) return;
  weapons.emplace_back(weapon);
}

void WeaponCollection::dropWeapon() {
  WeaponManager* m = manager.get();
  if (!m) return;
  engine::GameObject* held = nullptr;
  if (ShootingWeapon* gun = m->rightWeapon.get())
    held = &gun->gameObject();
  else if (MeleeWeapon* melee = m->rightMeleeWeapon.get())
    held = &melee->gameObject();
  if (!held) return;
  // One object may be both (a rifle that also clubs): both slots let go of it.
  if (m->rightWeapon && &m->rightWeapon->gameObject() == held) m->clearRightWeapon();
  // This call also switches the melee hit boxes off, so a drop in mid-swing does not leave them
  // on.
  if (m->rightMeleeWeapon && &m->rightMeleeWeapon->gameObject() == held) m->clearRightMeleeWeapon();
  // Entries whose object is gone leave in the same pass. A held weapon that was never on the list
  // is dropped all the same.
  std::erase_if(weapons,
                [&](const engine::Ref<engine::GameObject>& w) { return !w || w.get() == held; });
  const engine::Transform& me = transform();
  held->transform().setParent(nullptr, true);
  held->transform().setPosition(me.position() + me.forward() * dropDistance);
  if (auto* body = held->getComponent<engine::Rigidbody>()) body->setIsKinematic(false);
  onDropWeapon.raise(*held);
}

void WeaponCollection::describe(engine::Fields& f) {
  f("weapons", weapons)("manager", manager)("dropDistance", dropDistance);
}

}  // namespace shooter
