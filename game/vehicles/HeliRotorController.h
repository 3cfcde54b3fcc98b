#pragma once
// Spins a rotor's blades about one of its local axes at RotarSpeed degrees per second.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class HeliRotorController : public engine::Component {
 public:
  enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };
  SKYWAY_ENUM_FRIEND(Axis, X, Y, Z)

  Axis RotateAxis = Axis::X;
  float rotateDegree = 0;
  engine::Vector3 OriginalRotate{0};  // the rotor's local Euler angles before the first frame

  // Degrees per second; kept within [50, 360] so a rotor never stands still, engine on or off.
  float RotarSpeed() const { return _rotarSpeed; }
  void setRotarSpeed(float v);

  static constexpr float kMinSpeed = 50;
  static constexpr float kMaxSpeed = 360;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

 private:
  float _rotarSpeed = kMinSpeed;
};
