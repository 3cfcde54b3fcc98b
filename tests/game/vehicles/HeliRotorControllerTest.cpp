// Rotor blades spin about their chosen axis, never slower than 50 degrees per second.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/game/vehicles/HeliTestScene.h"

namespace {

using engine::Vector3;
using heli_test::kFrame;
namespace math = engine::math;

class Rotors : public heli_test::HeliScene {};

// With no engine force the speed rests on its floor, so one second turns both rotors by 50
// degrees, each about its own axis.
TEST_F(Rotors, SpinAtFiftyDegreesPerSecondWithTheEngineOff) {
  spawnFree({0, 200, 0});
  heli->setEngineForce(0);
  HeliRotorController& main = *heli->MainRotorController;
  HeliRotorController& tail = *heli->SubRotorController;
  engine.run(50, kFrame);  // one second
  EXPECT_NEAR(main.rotateDegree, 50, 1e-3f);
  EXPECT_NEAR(tail.rotateDegree, 50, 1e-3f);
  EXPECT_NEAR(main.transform().localEulerAngles().y, 50, 1e-2f);  // the main rotor turns about Y
  EXPECT_NEAR(tail.transform().localEulerAngles().x, 50, 1e-2f);  // the tail rotor about X
}

// The descent flag takes the force from 3 to zero within ten frames. The angle is sampled only
// then, as the blades turned faster before; 25 more frames are half a second, or 25 degrees at the
// floor speed. The total stays well short of 360, so the subtraction meets no wrap.
TEST_F(Rotors, DescendingToZeroLeavesTheRotorsTurning) {
  spawnFree({0, 200, 0});
  heli->setEngineForce(3);
  flags().heliDown = true;
  engine.run(10, kFrame);
  ASSERT_FLOAT_EQ(heli->EngineForce(), 0);
  const float before = heli->MainRotorController->rotateDegree;
  engine.run(25, kFrame);
  EXPECT_NEAR(heli->MainRotorController->rotateDegree - before, 25, 1e-3f);
}

struct SpinCase {
  HeliRotorController::Axis axis;
  float speed;  // asked for
  float seconds;
  Vector3 expected;  // local Euler angles afterwards, from a start of (10, 20, 30)
};

class RotorSpin : public heli_test::HeliScene, public ::testing::WithParamInterface<SpinCase> {};

// The spin angle replaces the chosen component and is not added to it: 100 degrees per second for
// half a second turns an X of 10 into 50, not 60. The other two components keep their starting
// values.
TEST_P(RotorSpin, ReplacesOneEulerComponentAndWrapsAt360) {
  const SpinCase& c = GetParam();
  engine::GameObject* g = engine::GameObject::create("Rotor");
  g->transform().setLocalEulerAngles({10, 20, 30});
  auto* rotor = g->addComponent<HeliRotorController>();
  rotor->RotateAxis = c.axis;
  rotor->setRotarSpeed(c.speed);
  // Adding 0.5 rounds to the nearest frame; plain truncation could lose a frame to float error and
  // leave the angle short.
  engine.run(static_cast<int>(c.seconds / kFrame + 0.5f), kFrame);
  EXPECT_LT(glm::length(rotor->OriginalRotate - Vector3{10, 20, 30}), 1e-3f);
  // Compares orientations, because different Euler triples can describe the same rotation, notably
  // near the 180 degree case.
  EXPECT_LT(math::angle(g->transform().localRotation(), math::euler(c.expected)), 0.01f)
      << "rotateDegree " << rotor->rotateDegree;
  EXPECT_GE(rotor->rotateDegree, 0);
  EXPECT_LT(rotor->rotateDegree, 360);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, RotorSpin,
    ::testing::Values(SpinCase{HeliRotorController::Axis::X, 100, 0.5f, {50, 20, 30}},
                      SpinCase{HeliRotorController::Axis::Y, 100, 0.5f, {10, 50, 30}},
                      SpinCase{HeliRotorController::Axis::Z, 100, 0.5f, {10, 20, 50}},
                      // Too slow: held at 50 degrees per second.
                      SpinCase{HeliRotorController::Axis::Y, 5, 1.0f, {10, 50, 30}},
                      // Too fast: held at 360, and 1.5 turns wrap to 180 degrees.
                      SpinCase{HeliRotorController::Axis::Y, 5000, 1.5f, {10, 180, 30}}));

// Each value is read back without a step, so the limits of 50 and 360 must be applied in the
// setter. A new rotor already reports 50, and 200 passes through unchanged.
TEST_F(Rotors, SpeedIsClampedWhenSet) {
  engine::GameObject* g = engine::GameObject::create("Rotor");
  auto* rotor = g->addComponent<HeliRotorController>();
  EXPECT_FLOAT_EQ(rotor->RotarSpeed(), 50);
  rotor->setRotarSpeed(200);
  EXPECT_FLOAT_EQ(rotor->RotarSpeed(), 200);
  rotor->setRotarSpeed(-1);
  EXPECT_FLOAT_EQ(rotor->RotarSpeed(), 50);
  rotor->setRotarSpeed(361);
  EXPECT_FLOAT_EQ(rotor->RotarSpeed(), 360);
}

}  // namespace
