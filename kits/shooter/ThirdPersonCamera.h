#pragma once
// The camera behind the player: it orbits a pivot above the target from look input (the
// "Mouse X" / "Mouse Y" axes, which a look pad may also publish, and a finger dragged on the
// screen away from the on-screen controls), and a sphere cast from the pivot pulls it in so
// that no wall ever stands between it and the player. Pitch is limited short of straight up
// and down, and the rotation is built from angles, so the view never degenerates.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace shooter {

class ThirdPersonCamera : public engine::Component {
 public:
  // ---- Saved fields.
  engine::Ref<engine::GameObject> target;
  float distance = 3.5f;      // behind the pivot, when nothing is in the way
  float minDistance = 0.4f;   // shortest distance asked for (a wall may still bring it closer)
  float height = 1.6f;        // pivot above the target's origin
  float rightOffset = 0.4f;   // over-the-shoulder shift
  float aimDistance = 1.8f;   // distance while aiming
  float minPitch = -60.0f;    // looking up (negative pitch raises the view)
  float maxPitch = 75.0f;     // looking down
  float xSensitivity = 3.0f;  // degrees per unit of "Mouse X"
  float ySensitivity = 2.0f;
  float touchSensitivity = 0.2f;  // degrees per pixel dragged
  bool invertY = false;
  float clipRadius = 0.2f;   // radius of the sphere that keeps the camera out of walls
  float returnSpeed = 6.0f;  // how fast the camera backs out again after a wall, m/s
  int cullingMask = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  bool lockCamera = false;  // true: look input is ignored
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";

  // ---- State and operations.
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  void setAngles(float yaw, float pitch);
  // Adds look input in degrees (bots, tests, a look pad that does not publish axes).
  void look(float yawDegrees, float pitchDegrees);
  // Scene-callable: freezes or frees the look input.
  void setCameraLocked(bool locked) { lockCamera = locked; }
  bool isAiming = false;
  // The distance actually used after the last collision test.
  float currentDistance() const { return currentDistance_; }
  // Where the view looks, for aiming: origin and normalised direction.
  engine::Vector3 viewOrigin() const;
  engine::Vector3 viewDirection() const;
  // The horizontal frame the stick moves in: forward and right, normalised, never zero.
  engine::Vector3 planarForward() const;
  engine::Vector3 planarRight() const;

  // Places the camera for the current angles and target at once (also run every late frame).
  void updateCamera(float dt);

  void start() override;
  void lateUpdate() override;
  void describe(engine::Fields& f) override;

 private:
  void readLook();
  engine::Quaternion orbit() const;

  float yaw_ = 0;
  float pitch_ = 10;
  float currentDistance_ = -1;
  int lookFinger_ = -1;
};

}  // namespace shooter
