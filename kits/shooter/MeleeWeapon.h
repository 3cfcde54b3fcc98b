#pragma once
// A weapon held for hitting: its damage, the hit boxes that deliver it (found among its
// children when not listed) and who wields it. The wielder's animation switches the hit boxes
// on and off (through WeaponManager's enableMeleeHitBoxes / disableMeleeHitBoxes events).

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace shooter {

class Health;
class MeleeHitBox;

class MeleeWeapon : public engine::Component {
 public:
  // ---- Saved fields.
  float damage = 20.0f;  // at 100 % of a hit box
  std::vector<engine::Ref<MeleeHitBox>> hitBoxes;
  engine::Ref<engine::GameObject> owner;          // the wielder: never hit, reported as the sender
  std::shared_ptr<engine::AudioClip> swingSound;  // as the hit boxes come on
  std::shared_ptr<engine::AudioClip> hitSound;    // for each blow that lands

  void setActiveHitBoxes(bool on);
  bool hitBoxesActive() const { return active_; }
  engine::GameObject* wielder() const;

  // A hit box struck `target`; raised after the damage.
  engine::Event<Health&> onStrike;

  void awake() override;
  void describe(engine::Fields& f) override;

 private:
  bool active_ = false;
};

}  // namespace shooter
