#pragma once
// What cars and bikes share: wheels on WheelColliders, the drivetrain that turns the driven
// ones, brakes and a handbrake, steering whose lock narrows with speed, air drag, the engine
// sound's pitch following the revolutions, and the visible wheels placed on their colliders.
// Whoever drives (the traffic AI, the player's controls, a test) writes the four pedal and
// steering inputs; the vehicle applies them every physics step.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/WheelCollider.h"
#include "kits/driving/Drivetrain.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace driving {

struct VehicleWheel {
  engine::Ref<engine::WheelCollider> collider;
  engine::Ref<engine::GameObject> model;  // the visible wheel, placed on the collider's pose
  bool steer = false;
  bool drive = false;
  bool handbrake = false;

  void describe(engine::Fields& f) {
    f("collider", collider)("model", model)("steer", steer)("drive", drive)("handbrake", handbrake);
  }
};

class VehiclePhysics : public engine::Component {
 public:
  // ---- Saved fields.
  std::vector<VehicleWheel> wheels;
  Drivetrain drivetrain;
  float maxSteerAngle = 35;        // degrees at a stand
  float highSpeedSteerAngle = 10;  // degrees at highSpeed and above
  float highSpeed = 120;           // km/h
  float steerSpeed = 140;          // degrees per second the wheels turn
  float brakeTorque = 2400;        // per wheel at full pedal, newton metres
  float handbrakeTorque = 5000;    // per handbrake wheel
  float airDrag = 0.35f;           // newtons per (m/s)^2
  // Holds the drive to what the tyres can pass to the road; off, a heavy foot spins the wheels.
  bool tractionControl = true;
  // Holds the brake pedal to what the tyres grip, so braking wheels do not lock (the handbrake
  // still does).
  bool antiLock = true;
  engine::Ref<engine::AudioSource> engineSound;
  float minPitch = 0.7f;  // at idle
  float maxPitch = 2.0f;  // at the limiter
  bool engineOn = true;

  // ---- Inputs, written by whoever drives.
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steer = 0;     // -1 (left) .. 1 (right)
  bool handbrake = false;

  // ---- What the dashboard shows.
  float speed() const;         // km/h, whichever way it rolls
  float forwardSpeed() const;  // m/s along the heading, negative backing up
  float engineRpm() const { return engineOn ? drivetrain.rpm() : 0.0f; }
  int currentGear() const { return drivetrain.gear(); }
  bool neutralGear() const { return drivetrain.neutral(); }
  bool automaticGear() const { return drivetrain.automatic; }
  float shiftPower() const { return engineOn ? drivetrain.shiftPower() : 0.0f; }
  float steerAngle() const { return steerAngle_; }
  // The steering lock at the current speed, degrees.
  float steerLock() const;
  engine::Rigidbody* body() const { return body_.get(); }

  void shiftUp() { drivetrain.shiftUp(); }
  void shiftDown() { drivetrain.shiftDown(); }
  void setEngineOn(bool on);
  // Lets go of every pedal and the wheel.
  void releaseControls();

  void awake() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  void describe(engine::Fields& f) override;

 protected:
  // Runs after the wheels have their torques, for what a kind of vehicle adds.
  virtual void stepVehicle(float /*dt*/) {}

 private:
  float drivenWheelRpm() const;
  float roadWheelRpm() const;

  engine::Ref<engine::Rigidbody> body_;
  float steerAngle_ = 0;
};

}  // namespace driving
