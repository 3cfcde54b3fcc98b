#pragma once
// The street fighter's temper: a fighter that sees the player within `noticeRange` walks up to
// them, and once the player is inside its reach (FightwithPlayer.isClosed) it faces them and
// throws a punch every `attackInterval` seconds, every `kickEvery`-th one a kick; the fighting
// animation's events then switch the fist and leg colliders. It leaves the walking to its
// pedestrian brain, so a fighter that is hit still stands, flees and dies like anyone, and it
// stops fighting once that brain is gone.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class AICharacterControl;
class FightwithPlayer;

class StreetFighter : public engine::Component {
 public:
  // ---- Saved fields.
  float noticeRange = 10.0f;
  float attackInterval = 1.4f;
  float chaseInterval = 0.5f;  // how often the way to the player is asked anew
  int kickEvery = 3;           // 0: never kicks
  std::string punchTrigger = "Punch";
  std::string kickTrigger = "Kick";
  engine::Ref<FightwithPlayer> fight;     // this object's when not set
  engine::Ref<AICharacterControl> brain;  // this object's when not set

  int attacks() const { return attacks_; }
  bool chasing() const { return chasing_; }

  void start() override;
  void update() override;
  void describe(engine::Fields& f) override;

 private:
  float nextAttack_ = 0;
  float nextChase_ = 0;
  int attacks_ = 0;
  bool chasing_ = false;
};
