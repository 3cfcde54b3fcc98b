/*
 * Turns the pedal and steering inputs into wheel angles and torques each physics step, then places
 * the visible wheels and tunes the engine sound each frame. A step steers first, asks the
 * drivetrain for torque and braking, sets every wheel, adds drag and ends with stepVehicle().
 * Inputs stay in force until someone writes them again. Without the body that awake() looks for,
 * the step does nothing.
 */
#include "kits/driving/VehiclePhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

SKYWAY_REGISTER_AS(driving::VehiclePhysics, "driving.VehiclePhysics")
    .method("shiftUp", &driving::VehiclePhysics::shiftUp)
    .method("shiftDown", &driving::VehiclePhysics::shiftDown)
    .method("setEngineOn", &driving::VehiclePhysics::setEngineOn);

namespace driving {

namespace math = engine::math;
using engine::Vector3;

namespace {
constexpr float kKmh = 3.6f;
}

void VehiclePhysics::describe(engine::Fields& f) {
  Component::describe(f);
  f("wheels", wheels)("drivetrain", drivetrain)("maxSteerAngle", maxSteerAngle)(
      "highSpeedSteerAngle", highSpeedSteerAngle)("highSpeed", highSpeed)("steerSpeed", steerSpeed)(
      "brakeTorque", brakeTorque)("handbrakeTorque", handbrakeTorque)("airDrag", airDrag)(
      "tractionControl", tractionControl)("antiLock", antiLock)("engineSound", engineSound)(
      "minPitch", minPitch)("maxPitch", maxPitch)("engineOn", engineOn);
}

void VehiclePhysics::awake() {
  body_ = getComponentInParent<engine::Rigidbody>();
}

float VehiclePhysics::forwardSpeed() const {
  if (!body_) return 0;
  // The dot product keeps the sign and drops sideways sliding, whereas speed() counts motion in
  // every direction.
  return glm::dot(body_->velocity(), transform().forward());
}

float VehiclePhysics::speed() const {
  if (!body_) return 0;
  return glm::length(body_->velocity()) * kKmh;
}

float VehiclePhysics::steerLock() const {
  // At 60 km/h with highSpeed 120, the lock is halfway between 35 and 10, so 22.5 degrees. A
  // highSpeed of 0 gives the narrow lock throughout.
  const float t = highSpeed > 0 ? math::clamp01(speed() / highSpeed) : 1.0f;
  return math::lerp(maxSteerAngle, highSpeedSteerAngle, t);
}

void VehiclePhysics::setEngineOn(bool on) {
  engineOn = on;
  if (engineSound) {
    if (on && !engineSound->isPlaying()) engineSound->play();
    if (!on) engineSound->stop();
  }
}

// Engine and gear stay as they are, and the wheels swing back to straight at steerSpeed rather
// than at once.
void VehiclePhysics::releaseControls() {
  throttle = 0;
  brake = 0;
  steer = 0;
  handbrake = false;
}

float VehiclePhysics::drivenWheelRpm() const {
  float sum = 0;
  int n = 0;
  for (const VehicleWheel& w : wheels)
    if (w.drive && w.collider) {
      sum += w.collider->rpm();
      ++n;
    }
  return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

float VehiclePhysics::roadWheelRpm() const {
  float radius = 0;
  int n = 0;
  for (const VehicleWheel& w : wheels)
    if (w.drive && w.collider) {
      radius += w.collider->radius;
      ++n;
    }
  if (n == 0 || radius <= 0) return 0;
  radius /= static_cast<float>(n);
  // The revolutions the driven wheels would have rolling without slip: 10 m/s on a 0.35 m wheel is
  // about 273 rpm. The drivetrain gets this beside their real revolutions.
  return forwardSpeed() / radius * 60.0f / (2.0f * math::kPi);
}

void VehiclePhysics::fixedUpdate() {
  if (!body_ || body_->isKinematic()) return;
  const float dt = engine::Time::fixedDeltaTime();

  const float target = math::clamp(steer, -1.0f, 1.0f) * steerLock();
  // At 140 degrees per second, a 0.02 s step turns the wheels by at most 2.8 degrees.
  steerAngle_ = math::moveTowards(steerAngle_, target, steerSpeed * dt);

  const PedalInput pedals{throttle, brake, forwardSpeed(), drivenWheelRpm(), roadWheelRpm()};
  float torque = 0;
  if (engineOn) torque = drivetrain.step(pedals, dt);
  // Asked for even with the engine off, so the vehicle can still be braked.
  const float brakePedal = drivetrain.brakePedal(pedals);

  // Counted beforehand because the torque is split evenly: 400 over two driven wheels is 200 each.
  int driven = 0;
  for (const VehicleWheel& w : wheels)
    if (w.drive && w.collider) ++driven;
  for (VehicleWheel& w : wheels) {
    if (!w.collider) continue;
    engine::WheelCollider& c = *w.collider;
    c.steerAngle = w.steer ? steerAngle_ : 0.0f;
    c.motorTorque = w.drive && driven > 0 ? torque / static_cast<float>(driven) : 0.0f;
    engine::WheelHit hit;
    // A wheel off the ground has no load to measure and keeps its full torque.
    if (tractionControl && c.motorTorque != 0 && c.getGroundHit(hit)) {
      // No more than the tyre can pass to the road at its last load, and once it has broken
      // away less than it slides with, so the wheel catches again.
      const engine::WheelFrictionCurve& curve = c.forwardFriction;
      const bool slipping = std::fabs(hit.forwardSlip) > curve.extremumSlip;
      const float share = slipping ? 0.8f * curve.evaluate(curve.asymptoteSlip + 1.0f)
                                   : 0.95f * curve.evaluate(curve.extremumSlip);
      // Friction times load times radius is a torque: 0.95 on 4000 N at 0.35 m allows 1330 newton
      // metres. The clamp works both ways because torque may be negative.
      const float grip = share * hit.force * c.radius;
      c.motorTorque = math::clamp(c.motorTorque, -grip, grip);
    }
    // Assigned afresh each step, so the handbrake torque added further down does not pile up.
    c.brakeTorque = brakeTorque * brakePedal;
    if (antiLock && c.brakeTorque > 0 && c.getGroundHit(hit)) {
      // The pedal brakes no harder than the tyre grips, so the wheel keeps turning and steering.
      const float grip =
          0.95f * c.forwardFriction.evaluate(c.forwardFriction.extremumSlip) * hit.force * c.radius;
      c.brakeTorque = std::min(c.brakeTorque, grip);
    }
    // Added after the anti-lock cap, so the handbrake can still lock its wheels.
    if (handbrake && w.handbrake) c.brakeTorque += handbrakeTorque;
  }
  // A parked car with its engine off holds itself on the handbrake wheels.
  if (!engineOn)
    for (VehicleWheel& w : wheels)
      if (w.collider && w.handbrake) w.collider->brakeTorque += handbrakeTorque;

  const Vector3 v = body_->velocity();
  const float s = glm::length(v);
  // Drag grows with the square of speed: 0.35 at 30 m/s pushes back with 315 N.
  if (s > 0.1f && airDrag > 0) body_->addForce(-v * (s * airDrag));

  // Comes last so a derived vehicle can adjust the torques just set.
  stepVehicle(dt);
}

void VehiclePhysics::lateUpdate() {
  for (const VehicleWheel& w : wheels) {
    if (!w.collider || !w.model) continue;
    Vector3 p;
    engine::Quaternion q;
    w.collider->getWorldPose(p, q);
    w.model->transform().setPositionAndRotation(p, q);
  }
  if (engineSound) {
    const float span = drivetrain.maxRpm - drivetrain.idleRpm;
    // With the engine off, engineRpm() is 0 and the clamp holds the pitch at minPitch. Halfway
    // from idle to the limiter gives 1.35.
    const float t = span > 0 ? math::clamp01((engineRpm() - drivetrain.idleRpm) / span) : 0.0f;
    engineSound->setPitch(math::lerp(minPitch, maxPitch, t));
  }
}

}  // namespace driving
