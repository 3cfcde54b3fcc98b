/*
 * Drives the input system as a window would, by feeding it key, mouse and touch events, and checks
 * what can be read afterwards. Fed events are held until the next engine step, so the tests repeat
 * one pattern: feed, run a frame, read. Keys held, axis values and touches carry over from frame
 * to frame, while edges such as a key going down show for one frame, so the number and length of
 * the steps matter.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"

using engine::Engine;
using engine::InputSystem;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

class InputFixture : public ::testing::Test {
 protected:
  // The frame length feeds into the smoothed axes: at 3 units per second, the default 0.1 s moves
  // one by 0.3.
  void frame(float dt = 0.1f) { engine.step(dt); }
  Engine engine;
  // Declared after engine because it is initialised from it, and members are built in order of
  // declaration.
  InputSystem& in = engine.service<InputSystem>();
};

TEST_F(InputFixture, KeyEdgesLastOneFrame) {
  in.keyDown(KeyCode::Space);
  EXPECT_FALSE(in.getKey(KeyCode::Space));  // fed events wait for the next frame
  frame();
  EXPECT_TRUE(in.getKey("space"));
  EXPECT_TRUE(in.getKeyDown(KeyCode::Space));
  EXPECT_FALSE(in.getKeyUp(KeyCode::Space));
  frame();
  EXPECT_TRUE(in.getKey(KeyCode::Space));
  EXPECT_FALSE(in.getKeyDown(KeyCode::Space));
  in.keyUp(KeyCode::Space);
  frame();
  EXPECT_FALSE(in.getKey(KeyCode::Space));
  EXPECT_TRUE(in.getKeyUp("space"));
  frame();
  EXPECT_FALSE(in.getKeyUp(KeyCode::Space));
}

// Both events fall between two frames. The next frame reports both edges at once, though the key
// already reads as not held.
TEST_F(InputFixture, TapBetweenFramesIsNotLost) {
  in.keyDown(KeyCode::Escape);
  in.keyUp(KeyCode::Escape);
  frame();
  EXPECT_TRUE(in.getKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.getKeyUp(KeyCode::Escape));
  EXPECT_FALSE(in.getKey(KeyCode::Escape));
  EXPECT_TRUE(in.getButtonDown("Cancel"));
}

TEST(KeyNames, RoundTripAndKnownNames) {
  // The round trip also requires the names to be unique, since two keys sharing a name could not
  // both be found again from it.
  for (int k = 1; k < engine::kKeyCount; ++k) {
    const auto key = static_cast<KeyCode>(k);
    ASSERT_FALSE(engine::keyName(key).empty()) << k;
    EXPECT_EQ(engine::keyFromName(engine::keyName(key)), key) << engine::keyName(key);
  }
  EXPECT_EQ(engine::keyFromName("a"), KeyCode::A);
  EXPECT_EQ(engine::keyFromName("z"), KeyCode::Z);
  EXPECT_EQ(engine::keyFromName("left"), KeyCode::LeftArrow);
  EXPECT_EQ(engine::keyFromName("up"), KeyCode::UpArrow);
  EXPECT_EQ(engine::keyFromName("escape"), KeyCode::Escape);
  EXPECT_EQ(engine::keyFromName("left shift"), KeyCode::LeftShift);
  EXPECT_EQ(engine::keyFromName("mouse 1"), KeyCode::Mouse1);
  EXPECT_EQ(engine::keyFromName("7"), KeyCode::Alpha7);
  EXPECT_EQ(engine::keyFromName("nope"), KeyCode::None);
  EXPECT_EQ(engine::keyFromName(""), KeyCode::None);
}

TEST_F(InputFixture, HorizontalRampsWithSensitivityAndFallsWithGravity) {
  in.keyDown(KeyCode::RightArrow);
  // Three steps of 0.3 reach 0.9; the fourth would give 1.2 and is clamped to 1. The raw axis
  // skips the ramp and reads 1 from the first frame.
  const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
  for (float want : rising) {
    frame(0.1f);
    EXPECT_NEAR(in.getAxis("Horizontal"), want, 1e-5f);
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 1.0f);
  }
  in.keyUp(KeyCode::RightArrow);
  frame(0.1f);
  EXPECT_NEAR(in.getAxis("Horizontal"), 0.7f, 1e-5f);
  EXPECT_EQ(in.getAxisRaw("Horizontal"), 0.0f);
  // At the same rate of 3 per second, 0.2 s takes off 0.6 and leaves 0.1.
  frame(0.2f);
  EXPECT_NEAR(in.getAxis("Horizontal"), 0.1f, 1e-5f);
  frame(0.1f);
  EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);  // stops at zero, no overshoot
}

TEST_F(InputFixture, ReversingSnapsThroughZero) {
  in.keyDown(KeyCode::D);  // the alternative key of the same axis
  frame(0.2f);
  EXPECT_NEAR(in.getAxis("Horizontal"), 0.6f, 1e-5f);
  in.keyUp(KeyCode::D);
  in.keyDown(KeyCode::A);
  // The axis stood at 0.6. Ramping down from there would give 0.3, but a change of direction
  // restarts it at zero, so one step reaches -0.3.
  frame(0.1f);
  EXPECT_NEAR(in.getAxis("Horizontal"), -0.3f, 1e-5f);
  EXPECT_EQ(in.getAxisRaw("Horizontal"), -1.0f);
  // A is still held from before, so the two directions add up to zero.
  in.keyDown(KeyCode::D);  // both held cancel out
  frame(0.1f);
  EXPECT_EQ(in.getAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputFixture, VerticalAndButtonsMapFromKeysAndMouse) {
  in.keyDown(KeyCode::S);
  in.setMouseButton(0, true);
  frame();
  EXPECT_LT(in.getAxis("Vertical"), 0.0f);
  EXPECT_TRUE(in.getButtonDown("Fire1"));
  EXPECT_TRUE(in.getButton("Fire1"));
  EXPECT_TRUE(in.getMouseButtonDown(0));
  EXPECT_FALSE(in.getButton("Jump"));
  in.setMouseButton(0, false);
  in.keyDown(KeyCode::Space);
  in.keyDown(KeyCode::Return);
  frame();
  EXPECT_TRUE(in.getButtonUp("Fire1"));
  EXPECT_FALSE(in.getButton("Fire1"));
  EXPECT_TRUE(in.getButtonDown("Jump"));
  EXPECT_TRUE(in.getButtonDown("Submit"));
  // A button can be read as an axis too, giving 1 while its key is held.
  EXPECT_EQ(in.getAxisRaw("Jump"), 1.0f);
}

TEST_F(InputFixture, MouseAxesFollowTheFrameDelta) {
  // This first frame sets the starting point, so that the next delta is measured from (100, 100).
  in.setMousePosition({100, 100});
  frame();
  in.setMousePosition({150, 80});
  frame();
  EXPECT_EQ(in.mousePosition(), Vector2(150, 80));
  // The pointer moved by (50, -20) and the axes scale that by 0.1; the scroll of 3 is scaled the
  // same way further down.
  EXPECT_NEAR(in.getAxis("Mouse X"), 5.0f, 1e-5f);
  EXPECT_NEAR(in.getAxis("Mouse Y"), -2.0f, 1e-5f);
  // No movement was fed, so the axis falls straight to zero with no smoothing.
  frame();
  EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);
  in.addMouseScroll({0, 3});
  frame();
  EXPECT_NEAR(in.getAxis("Mouse ScrollWheel"), 0.3f, 1e-5f);
}

TEST_F(InputFixture, TouchPhasesAcrossFrames) {
  in.touchBegin(3, {100, 100});
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.getTouch(0).fingerId, 3);
  EXPECT_EQ(in.getTouch(0).deltaPosition, Vector2(0, 0));
  // A touch with no event in a frame stays in the list and turns from Began to Stationary.
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  in.touchMove(3, {110, 90});
  in.touchBegin(5, {600, 300});
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
  // Measured from the previous frame's position: (110, 90) less (100, 100).
  EXPECT_EQ(in.getTouch(0).deltaPosition, Vector2(10, -10));
  EXPECT_NEAR(in.getTouch(0).deltaTime, 0.1f, 1e-5f);
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(in.getTouch(1).fingerId, 5);
  in.touchMove(3, {110, 90});  // reported but not moved: still stationary
  // The ended touch stays listed for one frame, so its last phase can be read, and is gone in the
  // frame after.
  in.touchEnd(5);
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Ended);
  in.touchCancel(3);
  frame();
  // Finger 5 has left the list by now, so only the cancelled finger 3 remains, for this one frame.
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.getTouch(0).fingerId, 0);  // out of range reads a default
}

// Touches differ from keys here: a touch has a single phase per frame, so the end waits for a
// second frame. The move is not lost, as Began already carries the latest position, (20, 15).
TEST_F(InputFixture, QuickTapShowsBeganThenEnded) {
  in.touchBegin(1, {10, 10});
  in.touchMove(1, {20, 15});
  in.touchEnd(1);
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.getTouch(0).position, Vector2(20, 15));
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputFixture, ScreenSizeDefaultsAndUpdates) {
  EXPECT_EQ(engine::Screen::width(), 1280);
  EXPECT_EQ(engine::Screen::height(), 720);
  in.setScreenSize(1920, 1080);
  EXPECT_EQ(engine::Screen::width(), 1920);
  // The whole call is rejected, so the height keeps the 1080 set before.
  in.setScreenSize(0, -5);  // nonsense sizes are ignored
  EXPECT_EQ(engine::Screen::height(), 1080);
}

// The axis read and the button read use the same unknown name, and together they log a single
// warning.
TEST_F(InputFixture, UnknownNamesReadZeroAndWarnOnce) {
  engine::LogCapture log;
  EXPECT_EQ(engine::Input::getAxis("Throttle"), 0.0f);
  EXPECT_FALSE(engine::Input::getButton("Throttle"));
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

TEST_F(InputFixture, ReleaseAllLetsGoOfEverything) {
  in.keyDown(KeyCode::W);
  in.touchBegin(0, {5, 5});
  frame();
  // Takes effect in the next frame like other input: the key shows a normal release edge, while
  // the touch reads Canceled and not Ended.
  in.releaseAll();
  frame();
  EXPECT_FALSE(in.getKey(KeyCode::W));
  EXPECT_TRUE(in.getKeyUp(KeyCode::W));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
