#pragma once
// The hands and eyes the flight tasks share: walk to an aeroplane and board it with "FLY", the
// take-off run and climb-out along the strip, and flying on the touch law. There a finger's
// offset from the screen's centre is the stick, the finger down is full throttle and lifted is
// idle; part power is the finger down for that share of the frames. The aeroplane's attitude is
// read off the scene, the way a pilot reads the instruments.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/bot/BotTask.h"
#include "game/bot/NavWalker.h"

namespace engine {
class GameObject;
}

namespace bot {

class Bot;

class FlightPilot {
 public:
  // What the bot reads off the aeroplane, in degrees and metres.
  struct Instruments {
    engine::Vector3 position{0}, velocity{0};
    float heading = 0;  // about +Y, 0 along +Z, 90 along +X
    float pitch = 0;    // nose up positive
    float bank = 0;     // right wing down positive
    float speed = 0;
  };
  static Instruments read(const engine::GameObject& plane);
  // Pointer offsets from the screen's centre, as fractions of its size.
  struct Stick {
    float x = 0, y = 0;
  };

  // Finds the aeroplane (asleep until boarded, so among inactive objects too) and its boarding
  // zone and starts the walk there. False with `why`.
  bool begin(Bot& bot, const char* plane, const char* zone, std::string& why);
  // Walks to the zone and taps "FLY": running until on board (then succeeded), or failed.
  BotStatus board(Bot& bot);
  // The take-off run down the strip and the climb-out straight ahead to `height` above it:
  // running, then succeeded once there, or failed.
  BotStatus takeOff(Bot& bot, float height);

  // Writes the pointer for the coming frame: the stick and the share of full throttle.
  void fly(Bot& bot, const Stick& s, float power);
  // A finger on the HUD's "BRAKE" button, or taken off it.
  void holdBrake(Bot& bot, bool on);
  // A finger (by its id) held on a named HUD button or taken off it; true while it is held.
  bool holdButton(Bot& bot, const char* button, int finger, bool on);
  // Taps a button at most once a second (a tap takes a few frames to act).
  bool tap(Bot& bot, const char* button, std::string& why);
  // The stick that banks toward `headingWanted` and pitches toward `heightWanted`.
  Stick steerTo(const Instruments& in, float headingWanted, float heightWanted, float maxBank,
                float maxPitch, float minPitch) const;
  // The stick that holds the strip's centre line (heading along it) at `heightWanted`.
  Stick alongStrip(const Instruments& in, float heightWanted, float maxBank, float maxPitch,
                   float minPitch) const;

  // The heading that brings the aeroplane onto the strip's centre line (eastward).
  float lineUpHeading(const Instruments& in) const;
  // The roll axis (-1..1, right positive) that banks onto the strip's centre line.
  float lineUpRoll(const Instruments& in) const;

  engine::GameObject* plane() const { return plane_; }
  bool brakeHeld() const { return brakeHeld_; }
  // Where the aeroplane stood at the start: the strip's west end, facing east along it.
  float stripY() const { return stripY_; }
  float stripZ() const { return stripZ_; }
  float stripStartX() const { return stripStartX_; }

 private:
  enum class Boarding { Walk, Board };
  Boarding boarding_ = Boarding::Walk;
  // The strip lies off the city's walkable mesh: the last leg crosses open ground.
  NavWalker walker_{NavWalker::Settings{1.5f, 0.75f, 600.0f, 3.0f, 4}};
  engine::GameObject* plane_ = nullptr;
  double phaseStart_ = 0, lastTap_ = -1e9;
  float stripZ_ = 0, stripY_ = 0, stripStartX_ = 0;
  bool brakeHeld_ = false;
  bool stickDown_ = false;
  std::vector<int> fingersDown_;
  bool airborne_ = false;
  float duty_ = 0;  // the part-power finger's running share
};

// Degrees in -180..180.
float wrap180(float degrees);
// The heading (as Instruments::heading) from one point to another; 0 when one is above the other.
float headingTo(const engine::Vector3& from, const engine::Vector3& to);
float flatDistance(const engine::Vector3& a, const engine::Vector3& b);

}  // namespace bot
