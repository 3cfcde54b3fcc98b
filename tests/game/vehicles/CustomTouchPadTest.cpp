/*
 * Feeds made-up touches to a look-around pad and checks the yaw and pitch it gives to its pivot.
 * Two table-driven suites cover the static helpers for the dead strip and the angle clamp. The
 * other tests share a fixture with a 1280 x 720 screen, preferences held in memory and a
 * sensitivity of 2. They change the input, then step a frame, since the pad takes up touches as
 * the engine steps; TouchStart must also have been called before a drag turns anything.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/vehicles/CustomTouchPad.h"

namespace {

namespace math = engine::math;

struct StripCase {
  int width;
  float strip;
};

class DeadStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(DeadStripTest, TheLeftmostTwelfthNeverStartsADrag) {
  EXPECT_NEAR(CustomTouchPad::deadStrip(GetParam().width), GetParam().strip, 1e-3f);
}

// The first three widths give an exact twelfth. The odd width does not: 1281 / 12 is 106.75, but
// 106.25 is expected, so half a pixel goes missing and the case pins that down.
INSTANTIATE_TEST_SUITE_P(Widths, DeadStripTest,
                         ::testing::Values(StripCase{1280, 106.667f}, StripCase{1920, 160.0f},
                                           StripCase{800, 66.667f}, StripCase{1281, 106.25f}));

struct ClampCase {
  float angle, min, max, expected;
};

class ClampAngleTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampAngleTest, WrapsOnceIntoAFullTurnThenClamps) {
  const ClampCase& c = GetParam();
  EXPECT_FLOAT_EQ(CustomTouchPad::ClampAngle(c.angle, c.min, c.max), c.expected);
}

// Without the wrap, -400 would be cut to -360; adding one turn gives -40, which is in range. 75 is
// less than a turn, so it is not wrapped and is cut to the limit of 60.
INSTANTIATE_TEST_SUITE_P(Angles, ClampAngleTest,
                         ::testing::Values(ClampCase{-400, -360, 360, -40},
                                           ClampCase{400, -360, 360, 40},
                                           ClampCase{75, -60, 60, 60}, ClampCase{-75, -60, 60, -60},
                                           ClampCase{30, -60, 60, 30}));

class TouchPadTest : public ::testing::Test {
 protected:
  TouchPadTest() {
    input = &engine.addService<engine::InputSystem>();
    input->setScreenSize(1280, 720);
    // Written before the pad exists, because the pad picks it up by itself when it starts.
    engine::Prefs::setFloat("MouseSensitivity", 2.0f);
    pivot = engine::GameObject::create("Pivot");
    pad = pivot->addComponent<CustomTouchPad>();
    engine.step(kFrame);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
  static constexpr float kFrame = 0.02f;
  // Declared before the engine, so it is built first and destroyed last, and the preferences
  // outlive the objects that read them.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  engine::InputSystem* input = nullptr;
  engine::GameObject* pivot = nullptr;
  CustomTouchPad* pad = nullptr;
};

TEST_F(TouchPadTest, ReadsItsSensitivityFromThePreferences) {
  EXPECT_EQ(pad->xSensitivity, 2.0f);
  // A missing key reads as 0 and replaces the old value of 2 on both axes.
  engine::Prefs::deleteKey("MouseSensitivity");
  pad->UpdateSensitivity();
  EXPECT_EQ(pad->xSensitivity, 0.0f);
  EXPECT_EQ(pad->ySensitivity, 0.0f);
}

TEST_F(TouchPadTest, AHorizontalDragYawsLikeAShortSpring) {
  pad->TouchStart(true);
  input->touchBegin(7, {600, 300});
  frame();
  input->touchMove(7, {700, 300});
  frame();
  // 100 px ahead of the smoothed finger: 100 x 2 x 0.02 = 4 degrees; the smoothed position
  // closes 30 % of the gap, so a finger held still keeps turning a little less each frame.
  EXPECT_NEAR(pad->xRotation, 4.0f, 1e-3f);
  // The gap is now 70 px: 70 x 2 x 0.02 = 2.8 degrees more, though the finger has not moved.
  frame();
  EXPECT_NEAR(pad->xRotation, 4.0f + 2.8f, 1e-3f);
  EXPECT_NEAR(pivot->transform().localEulerAngles().y, 6.8f, 1e-2f);
}

TEST_F(TouchPadTest, NotTouchedNothingTurnsAndTheDeadStripNeverTracks) {
  input->touchBegin(1, {700, 300});
  frame();
  input->touchMove(1, {900, 300});
  frame();
  EXPECT_EQ(pad->xRotation, 0.0f);  // TouchStart never called
  pad->TouchStart(true);
  input->touchEnd(1);
  // Lets the pad drop finger 1 before the next touch, so that finger 2 is judged by where it
  // starts.
  frame(2);
  input->touchBegin(2, {100, 300});  // inside the strip at 1280 wide (106.7)
  frame();
  input->touchMove(2, {104, 300});
  frame();
  EXPECT_EQ(pad->xRotation, 0.0f);
}

TEST_F(TouchPadTest, StunLiftsThePitchAndFadesATwentiethAFrame) {
  // The kick fades without any touch: 10 x 0.95 = 9.5, then 9.025. It shows on the pivot only once
  // the pad is touched.
  pad->Stun(10);
  frame();
  EXPECT_NEAR(pad->stunY, 9.5f, 1e-4f);
  frame();
  EXPECT_NEAR(pad->stunY, 9.025f, 1e-4f);
  pad->TouchStart(true);
  input->touchBegin(3, {640, 360});
  frame();  // the first touched frame finds the pad's object to turn
  frame();
  // The pitch shows the kick: rotation about the left axis by yRotation + stunY.
  const float pitch = math::signedAngle(
      math::kForward, pivot->transform().localRotation() * math::kForward, math::kRight);
  // The finger has not moved, so yRotation adds nothing and the pitch is the kick alone, about
  // 8.145 by now. The sign flips because looking up is a negative turn about the right axis.
  EXPECT_NEAR(-pitch, pad->stunY, 1e-2f);
  EXPECT_NEAR(pad->stunY, 9.025f * 0.95f * 0.95f, 1e-4f);
}

TEST_F(TouchPadTest, AYawReachingAFullTurnStartsAgainFromNothing) {
  pad->TouchStart(true);
  pad->xRotation = 360;
  frame();
  EXPECT_EQ(pad->xRotation, 0.0f);
  EXPECT_EQ(pad->rotationXtemp, 0.0f);
}

TEST_F(TouchPadTest, APitchDragStopsAtTheLimit) {
  pad->TouchStart(true);
  input->touchBegin(4, {640, 600});
  frame();
  // Moves up 3 px a frame, from 600 to 3, so the finger stays on the screen throughout.
  for (int i = 0; i < 200; ++i) {
    input->touchMove(4, {640, 600.0f - 3.0f * static_cast<float>(i)});
    frame();
  }
  EXPECT_EQ(pad->yRotation, pad->yMaximum);
}

TEST_F(TouchPadTest, TheDragPassesToTheFingerLeftOnTheScreenWithoutAJump) {
  pad->TouchStart(true);
  input->touchBegin(10, {600, 300});
  frame();
  input->touchBegin(11, {900, 400});
  frame();
  input->touchMove(10, {640, 300});
  frame();
  const float yaw = pad->xRotation;
  EXPECT_NEAR(yaw, 40 * 2 * 0.02f, 1e-4f);
  const float turned = pivot->transform().localEulerAngles().y;
  EXPECT_NEAR(turned, yaw, 1e-2f);
  // Finger 10 leaves with 28 px still to catch up, and these are dropped. If its smoothed position
  // at 612 were kept for finger 11 at 900, the view would jump by 288 x 2 x 0.02 = 11.5 degrees.
  input->touchEnd(10);
  frame();  // handed over to finger 11: nothing turns this frame
  EXPECT_NEAR(pivot->transform().localEulerAngles().y, turned, 1e-4f);
  input->touchMove(11, {900, 400});  // held where it was: the drag goes on from there, no jump
  frame(2);
  EXPECT_NEAR(pad->xRotation, yaw, 1e-4f);
  input->touchMove(11, {950, 400});
  frame();
  EXPECT_NEAR(pad->xRotation, yaw + 50 * 2 * 0.02f, 1e-4f);
  // A cancelled finger hands over the same way.
  input->touchCancel(11);
  frame(2);
  // No finger is left to take over, and -1 stands for none.
  EXPECT_EQ(pad->index, -1);
}

}  // namespace
