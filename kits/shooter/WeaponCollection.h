#pragma once
// The weapons a character carries, and dropping the one in its hands: the held weapon leaves
// the hand for the ground in front of the character's feet, and the hand slots are emptied.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace shooter {

class WeaponManager;

class WeaponCollection : public engine::Component {
 public:
  // ---- Saved fields.
  std::vector<engine::Ref<engine::GameObject>> weapons;  // carried weapon objects
  engine::Ref<WeaponManager> manager;                    // found on this object when not set
  float dropDistance = 0.6f;                             // in front of the feet

  // Drops the weapon held in the right hand (the gun, else the melee weapon); nothing when the
  // hands are empty.
  void dropWeapon();
  // Adds a weapon to the carried list (no duplicates).
  void addWeapon(engine::GameObject* weapon);

  // The dropped weapon's object, after it left the hand.
  engine::Event<engine::GameObject&> onDropWeapon;

  void awake() override;
  void describe(engine::Fields& f) override;
};

}  // namespace shooter
