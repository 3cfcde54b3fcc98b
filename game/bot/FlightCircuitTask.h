#pragma once
// "flight:circuit": the player walks to the aeroplane on the strip, boards it with "FLY", takes
// off along the strip on the touch law and climbs out; then "AUTO" hands the aeroplane to the
// autopilot, which flies the circuit's corners round the strip (a left-hand rectangle over the
// city blocks, stepping down on the downwind leg) while the bot keeps its hands off. Back over
// the strip's extended centre line the bot takes over with "AUTO" again, flies the final on the
// touch law at part power, lands, holds "BRAKE" to a stop and gets out with "EXIT".

#include <string>

#include "engine/core/Math.h"
#include "game/bot/BotTask.h"
#include "game/bot/FlightPilot.h"

namespace engine {
class GameObject;
}

namespace bot {

class FlightCircuitTask : public BotTask {
 public:
  static constexpr const char* kPlane = "CityPlane";
  static constexpr const char* kBoardingZone = "PlaneBoardingZone";
  static constexpr const char* kTarget = "FlightTarget";
  static constexpr const char* kAutoButton = "FlightAuto";

  double timeLimit() const override { return 600.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Phase { Board, TakeOff, Engage, Circuit, Release, Final, Rollout, Exit, Done };
  void setPhase(Bot& bot, Phase p, const std::string& what);
  // What the "AUTO" button's label says: the autopilot flying.
  bool autopilotOn(Bot& bot) const;

  Phase phase_ = Phase::Board;
  FlightPilot pilot_;
  engine::GameObject* target_ = nullptr;
  double phaseStart_ = 0;
  engine::Vector3 lastTarget_{0};
  int cornersTaken_ = 0;
  float topHeight_ = 0, topSpeed_ = 0, touchdownX_ = 0;
};

}  // namespace bot
