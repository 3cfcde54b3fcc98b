#include "kits/driving/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace driving {

namespace math = engine::math;

float TorqueCurve::evaluate(float rpm) const {
  if (points.empty()) return 0;
  if (rpm <= points.front().x) return points.front().y;
  for (size_t i = 1; i < points.size(); ++i) {
    const engine::Vector2& a = points[i - 1];
    const engine::Vector2& b = points[i];
    if (rpm <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
  }
  return points.back().y;
}

void Drivetrain::describe(engine::Fields& f) {
  f("torqueCurve", torqueCurve)("idleRpm", idleRpm)("maxRpm", maxRpm)("clutchRpm", clutchRpm)(
      "gearRatios", gearRatios)("reverseRatio", reverseRatio)("finalDrive", finalDrive)(
      "efficiency", efficiency)("automatic", automatic)("shiftUpRpm", shiftUpRpm)(
      "shiftDownRpm", shiftDownRpm)("shiftTime", shiftTime)("rpmResponse", rpmResponse)(
      "engineBraking", engineBraking);
}

float Drivetrain::shiftPower() const {
  const float span = shiftUpRpm - idleRpm;
  return span > 0 ? 100.0f * math::clamp01((rpm_ - idleRpm) / span) : 0.0f;
}

float Drivetrain::ratio() const {
  if (neutral_) return 0;
  if (gear_ == 0) return reverseRatio;
  if (gearRatios.empty()) return 0;
  const size_t i = static_cast<size_t>(std::clamp(gear_, 1, forwardGears()) - 1);
  return gearRatios[i];
}

void Drivetrain::beginShift(int gear, bool neutral) {
  if (gear == gear_ && neutral == neutral_) return;
  gear_ = gear;
  neutral_ = neutral;
  shiftLeft_ = shiftTime;
}

void Drivetrain::setGear(int gear, bool neutral) {
  gear_ = std::clamp(gear, 0, std::max(forwardGears(), 1));
  neutral_ = neutral;
  shiftLeft_ = 0;
}

void Drivetrain::shiftUp() {
  if (neutral_)
    beginShift(1, false);
  else if (gear_ == 0)
    beginShift(0, true);
  else if (gear_ < forwardGears())
    beginShift(gear_ + 1, false);
}

void Drivetrain::shiftDown() {
  if (neutral_)
    beginShift(0, false);
  else if (gear_ == 1)
    beginShift(1, true);
  else if (gear_ > 1)
    beginShift(gear_ - 1, false);
}

float Drivetrain::drivePedal(const PedalInput& in) const {
  return math::clamp01(automatic && reversing() ? in.brake : in.throttle);
}

float Drivetrain::brakePedal(const PedalInput& in) const {
  return math::clamp01(automatic && reversing() ? in.throttle : in.brake);
}

float Drivetrain::step(const PedalInput& in, float dt) {
  const float throttle = math::clamp01(in.throttle);
  if (automatic) {
    const float speed = in.forwardSpeed;
    const bool standing = std::fabs(speed) < 0.5f;
    if (neutral_) {
      beginShift(1, false);
    } else if (gear_ == 0) {
      // Backing up: the throttle pedal brakes, and once stopped it selects first again.
      if (standing && throttle > 0.05f && in.brake < 0.05f) beginShift(1, false);
    } else if (standing && in.brake > 0.05f && throttle < 0.05f) {
      beginShift(0, false);
    } else if (!shifting()) {
      // Shift on the road speed, not the wheels: a spinning wheel is no reason to change up.
      const float road = std::fabs(in.roadRpm) * ratio() * finalDrive;
      if (road > shiftUpRpm && gear_ < forwardGears() && throttle > 0)
        beginShift(gear_ + 1, false);
      else if (road < shiftDownRpm && gear_ > 1)
        beginShift(gear_ - 1, false);
    }
  }
  if (shiftLeft_ > 0) shiftLeft_ = std::max(0.0f, shiftLeft_ - dt);
  const float drive = drivePedal(in);

  // Revolutions: through the gear from the wheels, but never below idle, and while pulling
  // away the clutch lets the engine run up toward the clutch point.
  const float r = ratio() * finalDrive;
  float target;
  if (r == 0) {
    target = idleRpm + drive * (maxRpm - idleRpm);
  } else {
    // While a gear changes the clutch is out, but the revolutions already fall (or rise) to
    // the new gear's.
    const float geared = std::fabs(in.wheelRpm) * r;
    target = std::max(geared, idleRpm + drive * (clutchRpm - idleRpm));
  }
  target = std::min(target, maxRpm * 1.02f);
  rpm_ = math::lerp(rpm_, target, rpmResponse * dt);

  if (r == 0 || shifting()) return 0;
  const float sign = gear_ == 0 ? -1.0f : 1.0f;
  const float engineTorque = rpm_ >= maxRpm ? 0.0f : torqueCurve.evaluate(rpm_) * drive;
  // Off the throttle the engine holds the car back a little, against the way it rolls.
  if (drive <= 0 && std::fabs(in.wheelRpm) * r > idleRpm)
    return -math::sign(in.wheelRpm) * torqueCurve.evaluate(rpm_) * engineBraking * r;
  return sign * engineTorque * r * efficiency;
}

}  // namespace driving
