#pragma once
// A damage zone: the player walking into its trigger loses `damageAmount` health and bleeds
// (a `bloodeffect` copy where the player stands, left to remove itself). Every entry counts, but
// one entry is one blow: a player whose several colliders enter in the same physics step is hurt
// once.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

class ApplyDamage : public engine::Component {
 public:
  // ---- Saved fields.
  float damageAmount = 10.0f;
  std::string bloodeffect;  // object template file

  void onTriggerEnter(engine::Collider& other) override;
  void describe(engine::Fields& f) override;

 private:
  float stepTime_ = -1.0f;                // the physics step the list below belongs to
  std::vector<uint64_t> struckThisStep_;  // instance ids of the players hurt in it
};
