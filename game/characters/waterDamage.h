#pragma once
// On the player: leaving the "water" trigger (the area the player must stay in) ends the game.
// Only a real leaving counts: the water's collider must still be on and the player must stand
// outside it, so getting into a vehicle (the player's colliders go off), switching mission
// objects (the water goes off) or unloading the scene ends nothing. Once per life.

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

class waterDamage : public engine::Component {
 public:
  void onTriggerExit(engine::Collider& other) override;

  bool ended() const { return ended_; }

 private:
  bool ended_ = false;
};
