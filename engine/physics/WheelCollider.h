#pragma once
// A wheel on a parent Rigidbody: a ray along the suspension finds the ground, a spring and
// damper hold the body up, and slip-based tyre forces drive, brake and steer it. All forces act
// on the body at the contact point. The wheel's spin is its own state, turned by the motor and
// the brake and pulled toward the road speed by the tyre, so a strong motor spins the wheel and
// a strong brake locks it, and the car skids.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class WheelCollider : public Component {
 public:
  // Top of the suspension in object-local space: the wheel centre when fully compressed. The
  // wheel hangs down to suspensionDistance below it.
  Vector3 center{0};
  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring;
  float mass = 20.0f;
  float motorTorque = 0;  // newton metres, positive drives forward
  float brakeTorque = 0;
  float steerAngle = 0;  // degrees about the wheel's up axis
  WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  // Below this contact speed (units per second) slips fade to zero so a parked car rests.
  float slipBlendSpeed = 1.0f;
  // How far above the contact point the tyre's drive, brake and side forces act, along the
  // suspension; 0 at the road.
  float forceAppPointDistance = 0;

  bool isGrounded() const { return grounded_; }
  float rpm() const { return rpm_; }
  bool getGroundHit(WheelHit& hit) const;
  // Where the visual wheel goes: on the suspension, steered and spun.
  void getWorldPose(Vector3& position, Quaternion& rotation) const;
  Rigidbody* attachedRigidbody() const;

  // Called by the world before each simulation step.
  void simulate(float h, int wheelsOnBody);

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

 private:
  void setSpin(float w, float h, float rpmPerRadS);

  bool grounded_ = false;
  WheelHit hit_;
  float compression_ = 0;  // of suspensionDistance, in units
  float rpm_ = 0;
  float omega_ = 0;  // spin, radians per second
  float lastBrake_ = 0;
  float spinAngle_ = 0;  // degrees
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
