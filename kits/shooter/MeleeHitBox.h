#pragma once
// One striking part of a melee weapon or a fighter's limb: a trigger collider on this object,
// tagged "Ignore Ragdoll", switched on only while a swing is in its striking phase. What it
// touches then takes the weapon's damage scaled by `damagePercentage`, once per swing. Other
// characters read `damagePercentage` themselves when they react to the hit box on their own.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace shooter {

class MeleeWeapon;

class MeleeHitBox : public engine::Component {
 public:
  static constexpr const char* kTag = "Ignore Ragdoll";

  // ---- Saved fields.
  int damagePercentage = 100;
  engine::Ref<MeleeWeapon> weapon;  // the parent weapon when not set

  bool isActive() const { return active_; }
  // Switches the striking collider; switching on starts a new swing (everyone can be hit again).
  void setActive(bool on);

  void awake() override;
  void onTriggerEnter(engine::Collider& other) override;
  void describe(engine::Fields& f) override;

 private:
  bool active_ = false;
  std::vector<engine::Ref<engine::GameObject>> struck_;
};

}  // namespace shooter
