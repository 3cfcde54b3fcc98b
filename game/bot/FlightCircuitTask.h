#pragma once
// "flight:circuit": the player walks to the aeroplane on the strip, boards it with "FLY", takes
// off along the strip on the touch law and climbs out; then "AUTO" hands the aeroplane to the
// autopilot, which flies the circuit's corners round the strip (a left-hand rectangle over the
// city and the water) while the bot keeps its hands off, then turns onto the final and flies
// down the centre line onto the strip; the bot's hand on the roll axis lines it up on the way.
// On the wheels the bot takes over with "AUTO" again, holds the stick forward and "BRAKE" to a
// stop and gets out with "EXIT".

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
  static constexpr const char* kStrip = "Airstrip";

  double timeLimit() const override { return 600.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Phase { Board, TakeOff, Engage, Circuit, Release, Rollout, Exit, Done };
  void setPhase(Bot& bot, Phase p, const std::string& what);
  // What the "AUTO" button's label says: the autopilot flying.
  bool autopilotOn(Bot& bot) const;
  // Inside the strip's bounds on the ground plane.
  bool onStrip(Bot& bot, const engine::Vector3& p) const;

  Phase phase_ = Phase::Board;
  FlightPilot pilot_;
  engine::GameObject* target_ = nullptr;
  double phaseStart_ = 0;
  engine::Vector3 lastTarget_{0};
  int cornersTaken_ = 0;
  float topHeight_ = 0, topSpeed_ = 0, touchdownX_ = 0;
  engine::Vector3 stoppedAt_{0};
};

}  // namespace bot
