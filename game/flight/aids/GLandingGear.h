#pragma once
// One wheel of an aircraft, on the object of its WheelCollider. Every physics step it sets the
// brake torque from the aircraft's brakes, parking brake and crash state, weakens the tyre grip
// as the speed rises, optionally drives the wheel from the throttle or a named pivot, and moves
// a visual strut along the ground contact and a visual wheel with the wheel's revolutions.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace engine {
class WheelCollider;
}

namespace game {

class GAircraft;

enum class GLandingGearRotatingAxis : int32_t { none = 0, right = 1, up = 2, forward = 3 };
SKYWAY_ENUM(GLandingGearRotatingAxis, none, right, up, forward)

class GLandingGear : public engine::Component {
 public:
  engine::Ref<GAircraft> gAircraft;
  engine::Ref<engine::WheelCollider> wheel;
  float brakeForce_filtered = 0;
  float brakeForce_unfiltered = 0;
  float brakeForce_filter = 0.25f;
  float brakeForce = 1000;
  float brakeForceHighSpeed = 1000;
  float brakeForceHighSpeedThreshold = 999;
  float brakeForceHighSpeedExponent = 0;
  bool enabledParkAutoBrake = true;
  float parkAutoBrakeSpeedThreshold = 2;
  bool parkAutoBrakeSpeedThresholdForce = true;
  float parkAutoBrakeForce = 25;
  float brakeResidualForce = 1;
  float brakeBrokenForce = 100000;
  float frictionExponentBaseCoefficient = 2;
  float frictionExponentDivisorCoefficient = 30;
  float forwardFrictionExtremumValue = 20000, forwardFrictionAsymptoteValue = 10000;
  float sidewaysFrictionExtremumValue = 20000, sidewaysFrictionAsymptoteValue = 10000;
  engine::WheelFrictionCurve forwardFriction, sidewaysFriction;
  engine::Ref<engine::GameObject> visibleWheelRotating;
  GLandingGearRotatingAxis visibleWheelRotatingAxis = GLandingGearRotatingAxis::none;
  float visibleWheelRotatingRpmMultiplier = 1;  // not read
  engine::Ref<engine::GameObject> visibleWheelSuspension;
  bool enableTorque = false;
  std::string torqueUsePivot = "throttle";
  float torqueUsePivotMultiplier = 10;
  engine::Vector3 visibleWheelInitialPositionRelative{0};
  engine::WheelHit hit;
  engine::Vector3 hitPosition{0};

  void describe(engine::Fields& f) override;
  void start() override;
  void fixedUpdate() override;

  bool FindGAircraft(engine::GameObject* obj, int maxdeep);

  // The brake torque this gear asks for in the aircraft's present state.
  float brakeRequest() const;
  // The grip factor at this speed (2^(-speed/30) with the defaults).
  float gripFactor() const;
  // How far a visual wheel turns in one physics step at `rpm`.
  static float spinRadiansPerStep(float rpm);

 private:
  void updateBrakes(GAircraft& a);
  void updateGrip(GAircraft& a);
  void updateDrive(GAircraft& a);
  void updateSuspension();
  void updateSpin();
};

}  // namespace game
