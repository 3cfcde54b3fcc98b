#pragma once
// The player's vehicle controls. Every frame it turns keys (simple mode) or the on-screen
// driving buttons, the steering slider and the tilt of the device (touch mode) into the kit's
// shared pedals and steering, holds the helicopter's climb and descend flags, and takes the
// get-in and get-out button presses into the shared "driving" flag. Keys work in both modes,
// so a desktop player can always drive.
//
// On-screen buttons publish virtual buttons by name (see the names below); the get-in and
// get-out buttons may instead call GetIn / GetOut. The device tilt comes from the virtual axis
// "Tilt" (-1..1, a platform's accelerometer publishes it); without one the arrow keys tilt.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kits/driving/ControlFlags.h"

namespace engine {
class Slider;
}

namespace driving {

enum class SteeringInput { buttons, slider, tilt };
SKYWAY_ENUM(SteeringInput, buttons, slider, tilt)

class ControlManager : public engine::Component {
 public:
  // ---- Saved fields.
  ControlMode controlMode = ControlMode::simple;
  SteeringInput steering = SteeringInput::buttons;
  engine::Ref<engine::GameObject> getInButton;   // shown while the player may get in
  engine::Ref<engine::GameObject> getOutButton;  // shown while driving in touch mode
  engine::Ref<engine::Slider> steeringSlider;    // -1..1
  float steerRate = 3.0f;     // how fast held steering reaches full lock, per second
  float returnRate = 4.0f;    // how fast the wheel centres when let go, per second
  float tiltRange = 30.0f;    // device tilt, degrees, for full lock
  float tiltKeyRate = 90.0f;  // degrees per second an arrow key tilts
  std::string throttleButton = "Throttle";
  std::string brakeButton = "Brake";
  std::string leftButton = "SteerLeft";
  std::string rightButton = "SteerRight";
  std::string handbrakeButton = "Handbrake";
  std::string getInName = "GetIn";
  std::string getOutName = "GetOut";
  std::string climbButton = "HeliUp";
  std::string descendButton = "HeliDown";
  std::string tiltAxis = "Tilt";

  // ---- Scene operations.
  void GetIn();
  void GetOut();
  void setControlMode(int mode);
  void setSteering(int input);
  void showGetIn(bool shown);
  float tiltAngle() const { return tilt_; }

  void awake() override;
  void update() override;
  void describe(engine::Fields& f) override;

 private:
  ControlFlags& flags() const;
  float readSteer(float dt);
  float tilt_ = 0;
  float keySteer_ = 0;
  bool getInHeld_ = false, getOutHeld_ = false;
};

}  // namespace driving
