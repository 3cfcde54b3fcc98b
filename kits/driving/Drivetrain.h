#pragma once
// Engine and gearbox of a car or bike: the engine's torque comes from a curve over its
// revolutions, the gearbox multiplies it onto the driven wheels, and the revolutions follow the
// wheels through the gear (or rev freely in neutral, or slip the clutch when pulling away).
//
// Gears are numbered as the dashboard shows them: 0 is reverse, 1 and up go forward, and
// neutral is a separate state. An automatic gearbox shifts by revolutions and picks reverse
// when the driver brakes to a stand and keeps braking; a manual one shifts only when told,
// through reverse, neutral, first, second and on.

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace driving {

// Torque in newton metres over revolutions per minute, straight lines between the points and
// flat beyond the ends. The points are in order of revolutions.
struct TorqueCurve {
  std::vector<engine::Vector2> points{
      {800, 150}, {2500, 190}, {4200, 215}, {6000, 190}, {7000, 140}};

  float evaluate(float rpm) const;
  void describe(engine::Fields& f) { f("points", points); }
};

// What the driver asks of the drivetrain in one physics step.
struct PedalInput {
  float throttle = 0;      // 0..1
  float brake = 0;         // 0..1, also asks an automatic gearbox for reverse at a stand
  float forwardSpeed = 0;  // of the vehicle along its heading, m/s (negative backing up)
  float wheelRpm = 0;      // mean of the driven wheels, signed
  float roadRpm = 0;       // what the driven wheels would turn at without slip, signed
};

class Drivetrain {
 public:
  // ---- Settings.
  TorqueCurve torqueCurve;
  float idleRpm = 900;
  float maxRpm = 7000;     // no torque above: the limiter
  float clutchRpm = 2200;  // the engine slips the clutch up to here when pulling away
  std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.12f, 0.85f};  // first gear first
  float reverseRatio = 3.2f;
  float finalDrive = 3.6f;
  float efficiency = 0.9f;
  bool automatic = true;
  float shiftUpRpm = 5600;
  float shiftDownRpm = 2400;
  float shiftTime = 0.25f;      // seconds without drive while a gear changes
  float rpmResponse = 12;       // how fast the revolutions settle on their target, per second
  float engineBraking = 0.04f;  // share of the curve's torque that holds back off the throttle

  // ---- State.
  int gear() const { return gear_; }
  bool neutral() const { return neutral_; }
  bool reversing() const { return !neutral_ && gear_ == 0; }
  float rpm() const { return rpm_; }
  bool shifting() const { return shiftLeft_ > 0; }
  // How far the revolutions have come toward the up-shift point, 0..100 (the shift bar).
  float shiftPower() const;
  int forwardGears() const { return static_cast<int>(gearRatios.size()); }

  // Manual shifting (an automatic gearbox takes these too, as a driver's override until the
  // next automatic shift). Up from reverse goes to neutral, from neutral to first.
  void shiftUp();
  void shiftDown();
  void setGear(int gear, bool neutral);

  // The pedal that drives and the one that brakes: an automatic gearbox in reverse backs up on
  // the brake pedal and stops on the throttle, as arcade drivers expect.
  float drivePedal(const PedalInput& in) const;
  float brakePedal(const PedalInput& in) const;

  // One physics step: shifts, settles the revolutions and returns the torque for all driven
  // wheels together (negative drives backward).
  float step(const PedalInput& in, float dt);

  void describe(engine::Fields& f);

 private:
  float ratio() const;
  void beginShift(int gear, bool neutral);

  int gear_ = 1;
  bool neutral_ = false;
  float rpm_ = 900;
  float shiftLeft_ = 0;
};

}  // namespace driving
