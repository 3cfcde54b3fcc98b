#pragma once
// "flight:circuit": the player walks to the aeroplane on the strip, boards it with "FLY", takes
// off along the strip, flies a left-hand circuit round it (a rectangle over the city blocks and
// back to the strip's far end), lands on the strip, brakes to a stop and gets out with "EXIT".
// In the air the bot is a pilot on the touch law: where the pointer sits off the screen's centre
// is the stick, the pointer held down is full throttle, let go is idle. It reads the aeroplane's
// attitude off the scene the way a pilot reads the instruments, and holds "BRAKE" on the rollout.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/bot/BotTask.h"
#include "game/bot/NavWalker.h"

namespace engine {
class GameObject;
}

namespace bot {

class FlightCircuitTask : public BotTask {
 public:
  static constexpr const char* kPlane = "CityPlane";
  static constexpr const char* kBoardingZone = "PlaneBoardingZone";

  double timeLimit() const override { return 480.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

  // What the bot reads off the aeroplane each frame, in degrees and metres.
  struct Instruments {
    engine::Vector3 position{0}, velocity{0};
    float heading = 0;  // about +Y, 0 along +Z, 90 along +X
    float pitch = 0;    // nose up positive
    float bank = 0;     // right wing down positive
    float speed = 0;
  };
  static Instruments read(const engine::GameObject& plane);
  // The pointer offset (fractions of the screen from its centre) that steers toward a bank and
  // a pitch; the sign of each axis is what the bot measured when it first moved the stick.
  struct Stick {
    float x = 0, y = 0;
  };

 private:
  enum class Phase { Walk, Board, Roll, Climb, Circuit, Final, Rollout, Exit, Done };
  void setPhase(Bot& bot, Phase p, const std::string& what);
  // Writes the pointer for the coming frame: stick offsets and the share of full throttle.
  void fly(Bot& bot, const Stick& s, float power);
  // Puts a finger on the HUD's "BRAKE" button or takes it off.
  void holdBrake(Bot& bot, bool on);
  Stick steerTo(const Instruments& in, float headingWanted, float heightWanted, float maxBank,
                float maxPitch, float minPitch) const;

  Phase phase_ = Phase::Walk;
  // The strip lies off the city's walkable mesh: the last leg crosses open ground.
  NavWalker walker_{NavWalker::Settings{1.5f, 0.75f, 600.0f, 3.0f, 4}};
  engine::GameObject* plane_ = nullptr;
  double phaseStart_ = 0, lastTap_ = -1e9;
  std::vector<engine::Vector3> corners_;
  size_t corner_ = 0;
  float stripZ_ = 0, stripY_ = 0, stripStartX_ = 0;
  float topHeight_ = 0, topSpeed_ = 0, touchdownX_ = 0;
  bool brakeHeld_ = false;
  float duty_ = 0;  // the part-power finger's running share
};

}  // namespace bot
