#pragma once
// On a street fighter: its fist and kick colliders, switched on and off by the fighting
// animation's events, and whether the player stands inside the fighter's reach (its trigger).
// A limb that carries a melee hit box is switched through the hit box, so each swing strikes
// anew and the blow lands on the player's health. The player may have several colliders and the
// fighter several triggers: the player is close while any pair of them still touches.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class SphereCollider;
}  // namespace engine

class AICharacterControl;

class FightwithPlayer : public engine::Component {
 public:
  // ---- Saved fields, in the scene editor's order.
  engine::Ref<engine::SphereCollider> leftHandCollider;
  engine::Ref<engine::SphereCollider> rightHandCollider;
  engine::Ref<engine::SphereCollider> RightlegCollider;
  engine::Ref<engine::GameObject> Player;       // the object tagged "Player" when not set
  engine::Ref<AICharacterControl> aiCharacter;  // this object's when not set
  bool isClosed = false;                        // the player is inside the trigger

  // ---- Animation events.
  void EnableLeftCollider();
  void EnableRightCollider();
  void EnableLegCollider();
  void disbleLeftCollider();
  void disableRightCollider();
  void disableLegCollider();

  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
  void describe(engine::Fields& f) override;

 private:
  void setLimb(const engine::Ref<engine::SphereCollider>& limb, bool on, const char* line);

  std::vector<engine::Ref<engine::Collider>> touching_;  // one entry per touching pair
};
