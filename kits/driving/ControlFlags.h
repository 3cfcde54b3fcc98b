#pragma once
// The driving kit's shared control state, one set per engine so every run (and every test)
// starts with all buttons released: how the player steers vehicles (the control mode), the
// shared "driving" flag the get-in and get-out buttons set and clear, the helicopter's climb and
// descend buttons, and the pedals and steering the player's vehicle reads every physics step.
// The kit's ControlManager writes them from keys and on-screen controls; a test or a bot may
// write them directly.

#include "engine/core/Fields.h"
#include "engine/core/Service.h"

namespace engine {
class Engine;
class Scene;
}

namespace driving {

// How the player drives: keys (simple) or on-screen controls (touch).
enum class ControlMode { simple = 1, touch = 2 };
SKYWAY_ENUM(ControlMode, simple, touch)

class ControlFlags : public engine::Service {
 public:
  explicit ControlFlags(engine::Engine& engine) : Service(engine) {}

  // The flags of the running engine (created on first use).
  static ControlFlags& current();

  // Presses of the get-in and get-out buttons are taken only this long after the last one taken,
  // so a double tap cannot get in and straight out again.
  static constexpr float kPressInterval = 3.0f;

  ControlMode controlMode = ControlMode::simple;
  bool driving = false;   // set by the get-in button, cleared by the get-out button
  bool heliUp = false;    // the climb button is held
  bool heliDown = false;  // the descend button is held
  float throttle = 0;     // 0..1
  float brake = 0;        // 0..1
  float steer = 0;        // -1 left .. 1 right
  bool handbrake = false;

  // The buttons, at time `now` (seconds): true when the press was taken.
  bool pressGetIn(float now);
  bool pressGetOut(float now);
  // Releases the pedals and the wheel (leaving a vehicle, a pause).
  void releasePedals();

  // A scene that ends takes its vehicles with it: the next one starts with the player on foot
  // and every button released. The control mode is the player's choice and stays.
  void sceneUnloading(engine::Scene& scene) override;

 private:
  bool accept(float now);
  bool pressed_ = false;
  float lastPress_ = 0;
};

}  // namespace driving
