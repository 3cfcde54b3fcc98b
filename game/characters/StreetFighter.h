#pragma once
// The street fighter's temper: whoever gets in its way gets a fight. When the player comes
// inside its reach (FightwithPlayer.isClosed) it faces them and throws a punch every
// `attackInterval` seconds, every `kickEvery`-th one a kick, up to `maxBlows` blows; the
// fighting animation's events then switch the fist and leg colliders. Hit (its brain is
// hurt and not yet calmed down), it is provoked: it walks after a player within `noticeRange`
// and the count of blows starts again. It leaves the walking to its pedestrian brain, so it
// stands, flees and dies like anyone, and stops fighting once that brain is gone. A player
// who leaves it alone takes a few blows at most, never a beating to death.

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
  int maxBlows = 3;            // per fight; a new provocation starts a new one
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
  int blows_ = 0;  // in the fight going on
  bool wasProvoked_ = false;
  bool chasing_ = false;
};
