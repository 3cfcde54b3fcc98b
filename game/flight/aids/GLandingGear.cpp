/*
 * Runs one aircraft wheel by setting its collider's brake torque, grip and motor torque from the
 * aircraft's state, then moving the visible parts to match. `start` finds the aircraft and the
 * collider and records the undisturbed friction and strut position, which the later steps use as
 * their base. In each physics step brakes, grip and drive run only with an aircraft, while strut
 * and wheel visuals need just the collider. The smoothed brake torque is the value that builds up
 * from step to step.
 */
#include "game/flight/aids/GLandingGear.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/WheelCollider.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GPivot.h"

namespace game {

SKYWAY_REGISTER(GLandingGear);

void GLandingGear::describe(engine::Fields& f) {
  Component::describe(f);
  f("gAircraft", gAircraft)("wheel", wheel)("brakeForce_filtered", brakeForce_filtered)(
      "brakeForce_unfiltered", brakeForce_unfiltered)("brakeForce_filter", brakeForce_filter)(
      "brakeForce", brakeForce)("brakeForceHighSpeed", brakeForceHighSpeed)(
      "brakeForceHighSpeedThreshold", brakeForceHighSpeedThreshold)(
      "brakeForceHighSpeedExponent", brakeForceHighSpeedExponent)(
      "enabledParkAutoBrake", enabledParkAutoBrake)("parkAutoBrakeSpeedThreshold",
                                                    parkAutoBrakeSpeedThreshold)(
      "parkAutoBrakeSpeedThresholdForce", parkAutoBrakeSpeedThresholdForce)(
      "parkAutoBrakeForce", parkAutoBrakeForce)("brakeResidualForce", brakeResidualForce)(
      "brakeBrokenForce", brakeBrokenForce)("frictionExponentBaseCoefficient",
                                            frictionExponentBaseCoefficient)(
      "frictionExponentDivisorCoefficient", frictionExponentDivisorCoefficient)(
      "forwardFrictionExtremumValue", forwardFrictionExtremumValue)(
      "forwardFrictionAsymptoteValue", forwardFrictionAsymptoteValue)(
      "sidewaysFrictionExtremumValue", sidewaysFrictionExtremumValue)(
      "sidewaysFrictionAsymptoteValue", sidewaysFrictionAsymptoteValue)(
      "forwardFriction", forwardFriction)("sidewaysFriction", sidewaysFriction)(
      "visibleWheelRotating", visibleWheelRotating)("visibleWheelRotatingAxis",
                                                    visibleWheelRotatingAxis)(
      "visibleWheelRotatingRpmMultiplier", visibleWheelRotatingRpmMultiplier)(
      "visibleWheelSuspension", visibleWheelSuspension)("enableTorque", enableTorque)(
      "torqueUsePivot", torqueUsePivot)("torqueUsePivotMultiplier", torqueUsePivotMultiplier)(
      "visibleWheelInitialPositionRelative", visibleWheelInitialPositionRelative)(
      "hitPosition", hitPosition);
}

// `maxdeep` counts the parents that may be climbed: 0 looks at `obj` alone, and the 29 used by
// `start` covers up to 30 objects. `gAircraft` is written only on success, so the caller decides
// what a failed search means.
bool GLandingGear::FindGAircraft(engine::GameObject* obj, int maxdeep) {
  for (; obj; obj = obj->parentObject(), --maxdeep) {
    if (GAircraft* a = obj->getComponent<GAircraft>()) {
      gAircraft = a;
      return true;
    }
    if (maxdeep <= 0) break;
  }
  return false;
}

void GLandingGear::start() {
  // A failed search clears the reference, even one that was set beforehand; a successful one
  // replaces it with the nearest aircraft upwards.
  if (!FindGAircraft(&gameObject(), 29)) gAircraft.reset();
  wheel = getComponent<engine::WheelCollider>();
  if (engine::WheelCollider* w = wheel.get()) {
    // The collider's own values become the base for `updateGrip`. They have to be read before the
    // first step writes scaled curves to the collider, or the reduced grip would be taken for the
    // full one.
    forwardFrictionExtremumValue = w->forwardFriction.extremumValue;
    forwardFrictionAsymptoteValue = w->forwardFriction.asymptoteValue;
    sidewaysFrictionExtremumValue = w->sidewaysFriction.extremumValue;
    sidewaysFrictionAsymptoteValue = w->sidewaysFriction.asymptoteValue;
    forwardFriction = w->forwardFriction;
    sidewaysFriction = w->sidewaysFriction;
  }
  if (engine::GameObject* s = visibleWheelSuspension.get())
    visibleWheelInitialPositionRelative = s->transform().localPosition();
}

void GLandingGear::fixedUpdate() {
  // The helpers below use `wheel` without checking it, so this test guards them all.
  if (!wheel) return;
  if (GAircraft* a = gAircraft.get()) {
    updateBrakes(*a);
    updateGrip(*a);
    updateDrive(*a);
  }
  updateSuspension();
  updateSpin();
}

// The first matching case wins: crash, forced parking brake, pedal, ordinary parking brake, then
// the residual drag.
float GLandingGear::brakeRequest() const {
  const GAircraft* a = gAircraft.get();
  if (!a) return 0;
  const float speed = a->speed;
  if (a->isCrashed) return std::fabs(brakeBrokenForce);
  const bool slow = enabledParkAutoBrake && speed < parkAutoBrakeSpeedThreshold;
  // With the defaults this beats the pedal: below speed 2 the request is 25 even with the brakes
  // fully on. With the flag off, a pressed pedal comes first and parking only applies without it.
  if (parkAutoBrakeSpeedThresholdForce && slow) return std::fabs(parkAutoBrakeForce);
  if (std::fabs(a->inputBrakes_output) > 0.1f) {
    // The exponent 0 makes the power 1, so the high-speed brake is a constant. With an exponent of
    // 0.5 and a force of 1000, speed 1600 would give 40000.
    float base = speed > brakeForceHighSpeedThreshold
                     ? std::fabs(brakeForceHighSpeed * std::pow(speed, brakeForceHighSpeedExponent))
                     : std::fabs(brakeForce);
    // A power that overflows or has no real result falls back to the ordinary force, so the brake
    // still works.
    if (!std::isfinite(base)) base = std::fabs(brakeForce);
    return base * a->inputBrakes_output;
  }
  if (slow) return std::fabs(parkAutoBrakeForce);
  // A negative torque would drive the wheel instead of holding it.
  return std::max(brakeResidualForce, 0.0f);
}

void GLandingGear::updateBrakes(GAircraft&) {
  const float r = brakeRequest();
  brakeForce_unfiltered = r;
  // With the default share of 0.25, a request of 1000 from rest gives 250, then 437.5, so the
  // wheel is not locked in one step.
  const float f = brakeForce_filter * r + (1 - brakeForce_filter) * brakeForce_filtered;
  // A result that is not finite is dropped and the last torque kept; once stored, it would spoil
  // every later average.
  if (std::isfinite(f)) brakeForce_filtered = std::max(f, 0.0f);
  wheel->brakeTorque = brakeForce_filtered;
}

float GLandingGear::gripFactor() const {
  const GAircraft* a = gAircraft.get();
  if (!a) return 1;
  // Without a divisor there is no speed that halves the grip: keep it whole.
  if (frictionExponentDivisorCoefficient == 0) return 1;
  // With the defaults the grip is 1 at rest, 0.5 at speed 30 and 0.25 at 60. A crashed aircraft
  // uses a fixed speed of 10, about 0.79, however fast it slides.
  const float s = a->isCrashed ? -10.0f : -a->speed;
  const float k = std::pow(frictionExponentBaseCoefficient, s / frictionExponentDivisorCoefficient);
  return std::isfinite(k) ? k : 1.0f;
}

void GLandingGear::updateGrip(GAircraft&) {
  if (frictionExponentDivisorCoefficient == 0) return;
  const float k = gripFactor();
  // Scaling starts from the values recorded in `start`, not from the last result, so the loss does
  // not compound: at speed 30 a base of 20000 gives 10000 in every step.
  forwardFriction.extremumValue = forwardFrictionExtremumValue * k;
  forwardFriction.asymptoteValue = forwardFrictionAsymptoteValue * k;
  sidewaysFriction.extremumValue = sidewaysFrictionExtremumValue * k;
  sidewaysFriction.asymptoteValue = sidewaysFrictionAsymptoteValue * k;
  wheel->forwardFriction = forwardFriction;
  wheel->sidewaysFriction = sidewaysFriction;
}

void GLandingGear::updateDrive(GAircraft& a) {
  // Switched off, this leaves the collider's motor torque as it stands and does not set it to
  // zero.
  if (!enableTorque) return;
  // The word "throttle" selects the aircraft's output channel; any other name is looked up as a
  // pivot. Full throttle with the default multiplier gives a torque of 10.
  const float source =
      torqueUsePivot == "throttle" ? a.inputThrottle_output : GPivot::getAnyPivot(torqueUsePivot);
  const float t = source * torqueUsePivotMultiplier;
  wheel->motorTorque = std::isfinite(t) ? t : 0.0f;
}

void GLandingGear::updateSuspension() {
  engine::GameObject* strut = visibleWheelSuspension.get();
  if (!strut) return;
  engine::WheelCollider& w = *wheel;
  if (w.getGroundHit(hit)) {
    hitPosition = hit.point;
  } else {
    // In the air the strut hangs at full travel, at the lowest point of the wheel: a suspension
    // distance of 0.3 and a radius of 0.4 put it 0.7 below the wheel centre.
    const engine::Transform& t = transform();
    hitPosition = t.transformPoint(w.center) - t.up() * (w.suspensionDistance + w.radius);
  }
  engine::Transform& s = strut->transform();
  s.setPosition(hitPosition);
  // The contact is set in world space and read back in the parent's axes, and then only its height
  // is kept. Restoring x and z makes the strut slide along its parent's y axis instead of drifting
  // sideways with the contact point.
  const engine::Vector3 local = s.localPosition();
  s.setLocalPosition(
      {visibleWheelInitialPositionRelative.x, local.y, visibleWheelInitialPositionRelative.z});
}

float GLandingGear::spinRadiansPerStep(float rpm) {
  return rpm / 60 / engine::math::kPi * 0.25f;
}

void GLandingGear::updateSpin() {
  engine::GameObject* v = visibleWheelRotating.get();
  if (!v) return;
  engine::Vector3 axis;
  switch (visibleWheelRotatingAxis) {
    case GLandingGearRotatingAxis::right:
      axis = engine::math::kRight;
      break;
    case GLandingGearRotatingAxis::up:
      axis = engine::math::kUp;
      break;
    case GLandingGearRotatingAxis::forward:
      axis = engine::math::kForward;
      break;
    // `none` and unknown axis numbers leave the visible wheel still.
    default:
      return;
  }
  const float deg = spinRadiansPerStep(wheel->rpm()) * engine::math::kRad2Deg;
  // The turn is added to the present rotation, so a single value that is not finite would ruin it
  // for good; such a step is skipped.
  if (std::isfinite(deg)) v->transform().rotate(axis, deg, engine::Space::Self);
}

}  // namespace game
