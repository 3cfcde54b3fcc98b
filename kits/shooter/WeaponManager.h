#pragma once
// What a character holds and how it uses it: a shooting weapon and a melee weapon in the right
// hand, aimed along the view the input gives it. Holding the trigger fires the gun toward what
// the view centres on; without a gun a trigger press swings the melee weapon, whose hit boxes
// the swing's animation events switch on and off.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/ShootingWeapon.h"

namespace engine {
class Animator;
}

namespace shooter {

class WeaponManager : public engine::Component {
 public:
  // ---- Saved fields.
  engine::Ref<ShootingWeapon> rightWeapon;
  engine::Ref<MeleeWeapon> rightMeleeWeapon;
  engine::Ref<engine::GameObject> rightHand;  // weapons given to the hand are parented here
  float aimRange = 200.0f;
  int aimLayer = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  float meleeSwingTime = 0.8f;  // hit boxes stay on this long when no animation drives them

  // ---- What the game calls (weapon selection, the store, the HUD).
  // Takes the shooting weapon on `weapon` (or its children) into the right hand.
  void setRightWeapon(engine::GameObject* weapon);
  void setRightMeleeWeapon(engine::GameObject* weapon);
  void clearRightWeapon() { rightWeapon.reset(); }
  void clearRightMeleeWeapon();
  // A shooting weapon is in the right hand and active.
  bool holdsRightHandWeapon() const;
  bool holdsMeleeWeapon() const;

  // ---- What the input (or an AI, a bot) calls.
  void setAim(const engine::Vector3& origin, const engine::Vector3& direction);
  void setTriggerHeld(bool held) { triggerHeld_ = held; }
  // A fresh press: semi-automatic guns fire once, melee swings.
  void triggerPressed();
  void reload();
  void meleeAttack();
  // Where the aim ray landed (or its far end) at the last shot.
  engine::Vector3 aimPoint() const { return aimPoint_; }

  // ---- Animation events of the melee swing.
  void enableMeleeHitBoxes();
  void disableMeleeHitBoxes();

  engine::Event<> onShot;
  engine::Event<> onMeleeAttack;

  void awake() override;
  void update() override;
  void describe(engine::Fields& f) override;

 private:
  void updateAimPoint();
  void fire();
  void hold(engine::GameObject& weapon);

  engine::Ref<engine::Animator> animator_;
  engine::Vector3 aimOrigin_{0};
  engine::Vector3 aimDirection_{0, 0, 1};
  engine::Vector3 aimPoint_{0};
  bool hasAim_ = false;
  bool triggerHeld_ = false;
  bool pressed_ = false;
};

}  // namespace shooter
