#pragma once
// The bot's hands on a vehicle's controls, the way a player has them in either control mode:
// keys (W, S, A, D, Space, the helicopter's E and Q, F to get in and out) or the on-screen
// buttons ("Throttle", "Brake", "Handbrake", "SteerLeft", "SteerRight", "HeliUp", "HeliDown").
// Steering is only ever left and right held or let go, as a player's thumb or fingers do;
// steerTowards holds them so the wheel, which moves while they are held and centres when they
// are let go, follows a wanted position instead of slamming from lock to lock.

#include "kits/driving/ControlFlags.h"

namespace engine {
class Engine;
}

namespace bot {

class VirtualControls;

class DrivingInputs {
 public:
  // How close the wheel must come to the wanted position before the bot lets go.
  static constexpr float kSteerBand = 0.04f;

  DrivingInputs(engine::Engine& engine, VirtualControls& controls, driving::ControlMode mode)
      : engine_(engine), controls_(controls), mode_(mode) {}

  driving::ControlMode mode() const { return mode_; }
  bool keys() const { return mode_ == driving::ControlMode::simple; }

  void throttle(bool held);
  void brake(bool held);
  void handbrake(bool held);
  void climb(bool held);
  void descend(bool held);
  // The get-in and get-out key (keys mode only; touch mode taps its buttons).
  void entryKey(bool held);
  // Holds left or right so the wheel moves toward `wanted` (-1 left .. 1 right), letting go
  // once within `band` of it.
  void steerTowards(float wanted, float band = kSteerBand);
  // The wheel where it is now, as the player sees it turned.
  float wheel() const;
  // Lets go of everything.
  void release();

 private:
  void hold(const char* button, int key, bool held);
  engine::Engine& engine_;
  VirtualControls& controls_;
  driving::ControlMode mode_;
};

}  // namespace bot
