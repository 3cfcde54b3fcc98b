// The per-frame input step: the joystick nudges the movement input, a released stick lets it
// drift to a slow cruise, and the other schemes leave it alone.
#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEventData.h"
#include "game/vehicles/HeliInputJoystick.h"
#include "tests/game/vehicles/HeliTestScene.h"

namespace {

using engine::Vector2;
using heli_test::kFrame;
using TarnHeli::ControlMode;

// Exercises the frame-by-frame change of hMove under each control scheme. A test builds the scene,
// sets hMove, then either leaves the stick released or touches it and writes the axes directly,
// and runs frames. In the joystick scheme a held stick changes hMove only when its value changes,
// while a released one lets hMove drift. Being grounded or parked stops the drift, and the other
// two schemes don't move hMove at all.
class InputStep : public heli_test::HeliScene {
 protected:
  // A stick on a canvas, then the helicopter in the air, in the given scheme.
  void build(ControlMode mode) {
    auto* canvas = heli_test::makeCanvas();
    stick = heli_test::makeImage("Stick", *canvas, {200, 150}, {60, 60})
                ->gameObject()
                .addComponent<HeliInputJoystick>();
    spawnFree({0, 200, 0});
    heli->controlMode = mode;
    // No ground exists in these scenes, so no contact changes the flag and it keeps the value a
    // test gives it.
    heli->IsOnGround = false;
    engine.step(kFrame);  // starts: the axes exist and the controller has found the stick
  }
  void touch() {
    engine::PointerEventData down;
    stick->onPointerDown(down);
  }
  // Writes the axes that the helicopter reads, so a test picks exact stick values without working
  // out pointer positions.
  void setStick(float horizontal, float vertical) {
    engine::VirtualInput::setAxis("Move Horizontal", horizontal);
    engine::VirtualInput::setAxis("Move Vertical", vertical);
  }
  HeliInputJoystick* stick = nullptr;
};

TEST_F(InputStep, FindsTheScenesJoystickBeforeTheFirstFrame) {
  build(ControlMode::joystick);
  EXPECT_EQ(heli->JoystickController.get(), stick);
}

TEST_F(InputStep, EachChangeOfTheStickNudgesTheInputByValueTimesFrameTime) {
  build(ControlMode::joystick);
  // Clears whatever the starting step in build did to the input, so the sums below begin at zero.
  heli->hMove = {0, 0};
  touch();
  setStick(-1, 0.5f);
  engine.step(kFrame);
  EXPECT_NEAR(heli->hMove.y, 0.01f, 1e-6f);
  EXPECT_NEAR(heli->hMove.x, -0.02f, 1e-6f);
  EXPECT_FLOAT_EQ(heli->MaxY, 0.5f);
  EXPECT_FLOAT_EQ(heli->MaxX, -1);
  // The sign of temp depends on the direction of change: a rising value stores minus value x frame
  // time, a falling one stores it unchanged. Here 0 to 0.5 gives -0.01, and 0 to -1 gives -0.02.
  EXPECT_NEAR(heli->tempY, -0.01f, 1e-6f);  // the value rose
  EXPECT_NEAR(heli->tempX, -0.02f, 1e-6f);  // the value fell

  // Held still: nothing changes.
  engine.run(20, kFrame);
  EXPECT_NEAR(heli->hMove.y, 0.01f, 1e-6f);
  EXPECT_NEAR(heli->hMove.x, -0.02f, 1e-6f);

  // Eased back a little: one more nudge by the new value.
  setStick(-1, 0.25f);
  engine.step(kFrame);
  // The nudge uses the new value, not the difference: 0.01 + 0.25 x 0.02 = 0.015, so easing the
  // stick back still adds forward input.
  EXPECT_NEAR(heli->hMove.y, 0.015f, 1e-6f);
  EXPECT_NEAR(heli->tempY, 0.005f, 1e-6f);
}

TEST_F(InputStep, StickInputIsClampedToOne) {
  build(ControlMode::joystick);
  // One nudge of 0.02 from here would reach 1.015 in size, just past the limit.
  heli->hMove = {-0.995f, 0.995f};
  touch();
  setStick(-1, 1);
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(heli->hMove.y, 1);
  EXPECT_FLOAT_EQ(heli->hMove.x, -1);
}

struct DriftCase {
  Vector2 start;
  int frames;
  Vector2 expected;
};

class ReleasedStick : public InputStep, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(ReleasedStick, DriftsToSlowCruiseAtHalfPerSecond) {
  build(ControlMode::joystick);
  heli->hMove = GetParam().start;
  engine.run(GetParam().frames, kFrame);
  EXPECT_NEAR(heli->hMove.x, GetParam().expected.x, 1e-4f);
  EXPECT_NEAR(heli->hMove.y, GetParam().expected.y, 1e-4f);
}

// Each frame moves x toward 0 and y toward 0.2 by at most 0.01. Fifty frames take 0.8 to 0.3 and 1
// to 0.5. After 100 frames x would have passed 0 but stops there, and from -0.6 y rises to 0.2 and
// stays.
INSTANTIATE_TEST_SUITE_P(Drift, ReleasedStick,
                         ::testing::Values(DriftCase{{0.8f, 1}, 50, {0.3f, 0.5f}},
                                           DriftCase{{0.8f, 1}, 100, {0, 0.2f}},
                                           DriftCase{{0.8f, 1}, 200, {0, 0.2f}},
                                           DriftCase{{-0.6f, -0.6f}, 50, {-0.1f, -0.1f}},
                                           DriftCase{{-0.6f, -0.6f}, 150, {0, 0.2f}},
                                           DriftCase{{0, 0.2f}, 50, {0, 0.2f}}));

TEST_F(InputStep, ReleasedStickCopiesTheDriftingInputIntoTemp) {
  build(ControlMode::joystick);
  heli->hMove = {0.8f, 1};
  // Ten frames leave the input still on its way, at about 0.7 and 0.9, so temp is compared with a
  // moving value.
  engine.run(10, kFrame);
  EXPECT_FLOAT_EQ(heli->tempY, heli->hMove.y);
  EXPECT_FLOAT_EQ(heli->tempX, heli->hMove.x);
}

TEST_F(InputStep, OnTheGroundTheJoystickSchemeChangesNothing) {
  build(ControlMode::joystick);
  heli->IsOnGround = true;
  heli->hMove = {0.8f, 1};
  engine.run(50, kFrame);  // no drift either
  EXPECT_EQ(heli->hMove, (Vector2{0.8f, 1}));
  touch();
  setStick(1, 1);
  engine.run(10, kFrame);
  EXPECT_EQ(heli->hMove, (Vector2{0.8f, 1}));
}

TEST_F(InputStep, ParkedHelicopterKeepsItsInput) {
  build(ControlMode::joystick);
  heli->activeControl = false;
  heli->hMove = {0.8f, 1};
  engine.run(50, kFrame);
  EXPECT_EQ(heli->hMove, (Vector2{0.8f, 1}));
}

class OtherSchemes : public InputStep, public ::testing::WithParamInterface<ControlMode> {};

TEST_P(OtherSchemes, NeverChangeTheMovementInputButClimbStillWorks) {
  build(GetParam());
  heli->hMove = {0.8f, 1};
  heli->callMethod("Forward_move_pointerdown");
  heli->callMethod("Left_move_pointerdown");
  engine.run(50, kFrame);  // released stick: no drift in these schemes
  touch();
  setStick(-1, -1);
  flags().heliUp = true;
  engine.run(30, kFrame);
  EXPECT_EQ(heli->hMove, (Vector2{0.8f, 1}));
  // The force gained 1 in each of the last 30 frames only, since the climb flag was clear during
  // the first 50.
  EXPECT_FLOAT_EQ(heli->EngineForce(), 30);
}

INSTANTIATE_TEST_SUITE_P(Schemes, OtherSchemes,
                         ::testing::Values(ControlMode::buttons, ControlMode::tilt));

}  // namespace
