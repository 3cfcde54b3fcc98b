/*
 * Turns driving wishes into held inputs, as key states in keys mode and as named on-screen buttons
 * otherwise. Callers state the wish again each frame, and an input stays as last set until it is
 * set again or release lets it go.
 */
#include "game/bot/DrivingInputs.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "game/bot/VirtualControls.h"

namespace bot {

using engine::KeyCode;

void DrivingInputs::hold(const char* button, int key, bool held) {
  if (keys())
    engine_.service<engine::InputSystem>().setKey(static_cast<KeyCode>(key), held);
  else
    controls_.setButton(button, held);
}

void DrivingInputs::throttle(bool held) {
  hold("Throttle", static_cast<int>(KeyCode::W), held);
}
void DrivingInputs::brake(bool held) {
  hold("Brake", static_cast<int>(KeyCode::S), held);
}
void DrivingInputs::handbrake(bool held) {
  hold("Handbrake", static_cast<int>(KeyCode::Space), held);
}
void DrivingInputs::climb(bool held) {
  hold("HeliUp", static_cast<int>(KeyCode::E), held);
}
void DrivingInputs::descend(bool held) {
  hold("HeliDown", static_cast<int>(KeyCode::Q), held);
}

// Does nothing in touch mode, where getting in and out has its own buttons.
void DrivingInputs::entryKey(bool held) {
  if (keys()) engine_.service<engine::InputSystem>().setKey(KeyCode::F, held);
}

float DrivingInputs::wheel() const {
  return engine_.service<driving::ControlFlags>().steer;
}

// Steers by pressing left or right until the wheel is within band of the wanted value. With wanted
// 0.4 and band 0.1, a wheel at 0 presses right, 0.35 presses neither and 0.6 presses left.
void DrivingInputs::steerTowards(float wanted, float band) {
  const float at = wheel();
  const bool left = at > wanted + band;
  const bool right = at < wanted - band;
  // Near the centre, letting go is what brings the wheel back.
  const bool centring = std::abs(wanted) < band;
  hold("SteerLeft", static_cast<int>(KeyCode::A), left && !(centring && at > 0));
  hold("SteerRight", static_cast<int>(KeyCode::D), right && !(centring && at < 0));
}

void DrivingInputs::release() {
  throttle(false);
  brake(false);
  handbrake(false);
  climb(false);
  descend(false);
  entryKey(false);
  hold("SteerLeft", static_cast<int>(KeyCode::A), false);
  hold("SteerRight", static_cast<int>(KeyCode::D), false);
}

}  // namespace bot
