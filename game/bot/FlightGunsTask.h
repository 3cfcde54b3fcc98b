#pragma once
// "flight:guns": the player boards the aeroplane on the strip, takes off and climbs out on the
// touch law, turns toward the gunnery target ("GunTarget", a box standing off the strip's far
// end), holds the nose on it and keeps a finger on "FIRE" until a round bursts on the target.
// The nose gun fires along the nose, so aiming is flying: bank onto the target's bearing and
// pitch onto its height.

#include <string>

#include "engine/core/Math.h"
#include "game/bot/BotTask.h"
#include "game/bot/FlightPilot.h"

namespace engine {
class GameObject;
}

namespace bot {

class FlightGunsTask : public BotTask {
 public:
  static constexpr const char* kPlane = "CityPlane";
  static constexpr const char* kBoardingZone = "PlaneBoardingZone";
  static constexpr const char* kTarget = "GunTarget";
  // What the nose gun's bursts are called once copied from the aeroplane's template.
  static constexpr const char* kBurst = "blastTemplate(Clone)";

  double timeLimit() const override { return 400.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Phase { Board, TakeOff, Attack, Done };
  void setPhase(Bot& bot, Phase p, const std::string& what);
  // A burst alive on (or just off) the target's faces; its position in `where`.
  bool burstOnTarget(Bot& bot, engine::Vector3& where) const;

  Phase phase_ = Phase::Board;
  FlightPilot pilot_;
  engine::GameObject* target_ = nullptr;
  engine::Vector3 targetHalf_{0};
  double phaseStart_ = 0, firingSince_ = -1;
  int frame_ = 0;
};

}  // namespace bot
