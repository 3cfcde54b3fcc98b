/*
 * Turns a rotor by replacing one component of its starting local Euler angles each frame.
 */
#include "game/vehicles/HeliRotorController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

SKYWAY_REGISTER(HeliRotorController);

void HeliRotorController::setRotarSpeed(float v) {
  _rotarSpeed = engine::math::clamp(v, kMinSpeed, kMaxSpeed);
}

void HeliRotorController::describe(engine::Fields& f) {
  Component::describe(f);
  f("RotateAxis", RotateAxis)("rotateDegree", rotateDegree)("OriginalRotate", OriginalRotate);
}

void HeliRotorController::start() {
  OriginalRotate = transform().localEulerAngles();
}

void HeliRotorController::update() {
  // Wrapping keeps the angle small: 350 degrees at 200 per second over 0.1 s gives 370, stored as
  // 10.
  rotateDegree = std::fmod(rotateDegree + RotarSpeed() * engine::Time::deltaTime(), 360.0f);
  engine::Vector3 euler = OriginalRotate;
  // The Axis values double as component indices.
  euler[static_cast<int>(RotateAxis)] = rotateDegree;
  transform().setLocalEulerAngles(euler);
}
