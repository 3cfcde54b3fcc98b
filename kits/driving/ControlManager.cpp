#include "kits/driving/ControlManager.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Slider.h"

SKYWAY_REGISTER_AS(driving::ControlManager, "driving.ControlManager")
    .method("GetIn", &driving::ControlManager::GetIn)
    .method("GetOut", &driving::ControlManager::GetOut)
    .method("setControlMode", &driving::ControlManager::setControlMode)
    .method("setSteering", &driving::ControlManager::setSteering)
    .method("showGetIn", &driving::ControlManager::showGetIn);

namespace driving {

namespace math = engine::math;

namespace {
// A button the scene may not have (its on-screen control hidden or absent) reads as released,
// without a warning for each frame it is asked about.
bool held(const std::string& name) {
  return engine::VirtualInput::buttonExists(name) && engine::VirtualInput::getButton(name);
}
}  // namespace
using engine::Input;
using engine::KeyCode;
using engine::VirtualInput;

void ControlManager::describe(engine::Fields& f) {
  Component::describe(f);
  f("controlMode", controlMode)("steering", steering)("getInButton", getInButton)(
      "getOutButton", getOutButton)("steeringSlider", steeringSlider)("steerRate", steerRate)(
      "returnRate", returnRate)("tiltRange", tiltRange)("tiltKeyRate", tiltKeyRate)(
      "throttleButton", throttleButton)("brakeButton", brakeButton)("leftButton", leftButton)(
      "rightButton", rightButton)("handbrakeButton", handbrakeButton)("getInName", getInName)(
      "getOutName", getOutName)("climbButton", climbButton)("descendButton", descendButton)(
      "tiltAxis", tiltAxis);
}

ControlFlags& ControlManager::flags() const {
  return gameObject().engine().service<ControlFlags>();
}

void ControlManager::awake() {
  flags().controlMode = controlMode;
}

void ControlManager::GetIn() {
  flags().pressGetIn(engine::Time::time());
}
void ControlManager::GetOut() {
  flags().pressGetOut(engine::Time::time());
}

void ControlManager::setControlMode(int mode) {
  controlMode =
      mode == static_cast<int>(ControlMode::touch) ? ControlMode::touch : ControlMode::simple;
  flags().controlMode = controlMode;
}

void ControlManager::setSteering(int input) {
  steering = static_cast<SteeringInput>(math::clamp(input, 0, 2));
}

void ControlManager::showGetIn(bool shown) {
  if (getInButton && getInButton->activeSelf() != shown) getInButton->setActive(shown);
}

float ControlManager::readSteer(float dt) {
  const bool left =
      Input::getKey(KeyCode::A) || Input::getKey(KeyCode::LeftArrow) || held(leftButton);
  const bool right =
      Input::getKey(KeyCode::D) || Input::getKey(KeyCode::RightArrow) || held(rightButton);
  if (controlMode == ControlMode::touch && steering == SteeringInput::slider && steeringSlider)
    return math::clamp(steeringSlider->value(), -1.0f, 1.0f);
  if (controlMode == ControlMode::touch && steering == SteeringInput::tilt) {
    if (VirtualInput::axisExists(tiltAxis)) {
      tilt_ = math::clamp(VirtualInput::getAxis(tiltAxis), -1.0f, 1.0f) * tiltRange;
    } else {
      // Keys stand in for the device: held, they tilt it further; let go, it levels again.
      const float dir = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
      tilt_ = dir != 0 ? math::clamp(tilt_ + dir * tiltKeyRate * dt, -tiltRange, tiltRange)
                       : math::moveTowards(tilt_, 0.0f, tiltKeyRate * dt);
    }
    return tiltRange > 0 ? math::clamp(tilt_ / tiltRange, -1.0f, 1.0f) : 0.0f;
  }
  // Held buttons or keys turn the wheel gradually; let go, it centres.
  const float dir = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  if (dir != 0) {
    // Turning the other way passes the centre at the return rate's speed, not the steer rate's.
    const float rate = dir * keySteer_ < 0 ? returnRate + steerRate : steerRate;
    keySteer_ = math::clamp(keySteer_ + dir * rate * dt, -1.0f, 1.0f);
  } else {
    keySteer_ = math::moveTowards(keySteer_, 0.0f, returnRate * dt);
  }
  return keySteer_;
}

void ControlManager::update() {
  ControlFlags& c = flags();
  c.controlMode = controlMode;
  const float now = engine::Time::time();
  // A press is the frame a button goes down, seen by its held state, however the frame that
  // pressed it was counted.
  const bool inHeld = held(getInName);
  const bool outHeld = held(getOutName);
  if (inHeld && !getInHeld_) c.pressGetIn(now);
  if (outHeld && !getOutHeld_) c.pressGetOut(now);
  getInHeld_ = inHeld;
  getOutHeld_ = outHeld;

  const float dt = engine::Time::deltaTime();
  c.throttle = Input::getKey(KeyCode::W) || Input::getKey(KeyCode::UpArrow) || held(throttleButton)
                   ? 1.0f
                   : 0.0f;
  c.brake = Input::getKey(KeyCode::S) || Input::getKey(KeyCode::DownArrow) || held(brakeButton)
                ? 1.0f
                : 0.0f;
  c.handbrake = Input::getKey(KeyCode::Space) || held(handbrakeButton);
  c.steer = readSteer(dt);
  c.heliUp = Input::getKey(KeyCode::E) || held(climbButton);
  c.heliDown = Input::getKey(KeyCode::Q) || held(descendButton);

  if (getOutButton) {
    const bool shown = controlMode == ControlMode::touch && c.driving;
    if (getOutButton->activeSelf() != shown) getOutButton->setActive(shown);
  }
}

}  // namespace driving
