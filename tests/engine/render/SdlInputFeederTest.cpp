/*
 * Checks how SdlInputFeeder passes input records into the InputSystem: keys, mouse, touches, stick
 * axes and pad buttons. Most tests apply hand-made records, step the engine a frame, then query
 * the input system, because what was applied shows up with the step. The feeder also gives each
 * finger a small id, reports applied records to a tap, and can be attached to a window to receive
 * real SDL events.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SdlInputFeeder.h"
#include "engine/render/Window.h"

namespace {

using engine::InputEventKind;
using engine::InputEventRecord;
using engine::TouchPhase;

class SdlInputFeederTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::InputSystem& input = engine.service<engine::InputSystem>();
  // Built from the input system, which in turn comes from the engine, so these three members must
  // stay in this order.
  engine::SdlInputFeeder feeder{input};

  // Builds a touch record without a name; the id is the device's own, which the feeder turns into
  // a small finger id.
  static InputEventRecord touch(InputEventKind kind, long long id, engine::Vector2 pos) {
    InputEventRecord r{kind, ""};
    r.touchId = id;
    r.position = pos;
    return r;
  }
  // Pressed and released edges last for one such step, so a test calls this once to see an edge
  // and again to see it gone.
  void frame() { engine.step(0.02f); }
};

TEST_F(SdlInputFeederTest, KeysReachTheInputSystemByName) {
  feeder.apply({InputEventKind::KeyDown, "space"});
  feeder.apply({InputEventKind::KeyDown, "no such key"});  // ignored, not a crash
  frame();
  EXPECT_TRUE(input.getKeyDown(engine::KeyCode::Space));
  // The key is still held with no new record, so getKey stays true while the down edge has passed.
  frame();
  EXPECT_TRUE(input.getKey(engine::KeyCode::Space));
  EXPECT_FALSE(input.getKeyDown(engine::KeyCode::Space));
  feeder.apply({InputEventKind::KeyUp, "space"});
  frame();
  EXPECT_TRUE(input.getKeyUp(engine::KeyCode::Space));
}

TEST_F(SdlInputFeederTest, MouseButtonZeroGivesATouchThroughItsPhases) {
  // What the translator emits for a left-button press, drag and release.
  InputEventRecord down{InputEventKind::MouseDown, ""};
  down.position = {100, 200};
  feeder.apply(down);
  // The touch is a record of its own: a press arrives as a mouse record followed by a touch record
  // that carries the mouse's reserved id.
  feeder.apply(
      touch(InputEventKind::TouchBegan, engine::SdlInputTranslator::kMouseTouchId, {100, 200}));
  frame();
  EXPECT_TRUE(input.getMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), (engine::Vector2{100, 200}));
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.getTouch(0).fingerId, 0);

  feeder.apply(
      touch(InputEventKind::TouchMoved, engine::SdlInputTranslator::kMouseTouchId, {130, 190}));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.getTouch(0).position, (engine::Vector2{130, 190}));

  feeder.apply(
      touch(InputEventKind::TouchEnded, engine::SdlInputTranslator::kMouseTouchId, {130, 190}));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays listed for one frame so that game code can see it, and is gone in the
  // next.
  frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputFeederTest, FingersGetTheSmallestFreeIds) {
  feeder.apply(touch(InputEventKind::TouchBegan, 9001, {10, 10}));
  feeder.apply(touch(InputEventKind::TouchBegan, 9002, {20, 20}));
  frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.getTouch(0).fingerId, 0);
  EXPECT_EQ(input.getTouch(1).fingerId, 1);
  feeder.apply(touch(InputEventKind::TouchEnded, 9001, {10, 10}));
  // The first frame shows the end of finger 9001 and the second clears it, leaving only 9002 with
  // id 1. Id 0 is then free for 9003.
  frame();
  frame();
  feeder.apply(touch(InputEventKind::TouchBegan, 9003, {30, 30}));  // reuses id 0
  frame();
  ASSERT_EQ(input.touchCount(), 2);
  bool sawZero = false;
  // Searches all touches by id and position, since the order in which they are listed is not
  // relied on.
  for (const auto& t : input.touches())
    sawZero = sawZero || (t.fingerId == 0 && t.position.x == 30);
  EXPECT_TRUE(sawZero);
  // A move for a finger that never came down is dropped.
  feeder.apply(touch(InputEventKind::TouchMoved, 12345, {1, 1}));
  frame();
  EXPECT_EQ(input.touchCount(), 2);
}

TEST_F(SdlInputFeederTest, ControllerStickDrivesTheNamedAxisBesideTheKeyboard) {
  InputEventRecord stick{InputEventKind::AxisChanged, "Horizontal"};
  stick.value = -0.8f;
  feeder.apply(stick);
  frame();
  EXPECT_NEAR(input.getAxisRaw("Horizontal"), -0.8f, 1e-5f);
  // Returning the stick to centre needs a record of its own, which brings the axis back to 0.
  stick.value = 0;
  feeder.apply(stick);
  frame();
  EXPECT_NEAR(input.getAxisRaw("Horizontal"), 0.0f, 1e-5f);

  // Pad events arrive between frames; the frame after each shows it as an edge.
  const std::string pad = engine::SdlInputFeeder::padButtonName("a");
  feeder.apply({InputEventKind::ButtonDown, "a"});
  frame();
  EXPECT_TRUE(input.getButton(pad));
  EXPECT_TRUE(input.getButtonDown(pad));
  frame();
  EXPECT_FALSE(input.getButtonDown(pad));
  feeder.apply({InputEventKind::ButtonUp, "a"});
  frame();
  EXPECT_FALSE(input.getButton(pad));
  EXPECT_TRUE(input.getButtonUp(pad));
}

// A recorder hears what reached the input system, touches with the finger id they were given;
// records the feeder dropped (an unknown key, a move of a finger never down) are not heard.
TEST_F(SdlInputFeederTest, TheTapHearsEveryAppliedRecordWithItsFinger) {
  std::vector<std::pair<InputEventKind, int>> heard;
  // No frame is stepped in this test, so the tap must be called during apply itself.
  feeder.setTap([&](const InputEventRecord& r, int finger) { heard.emplace_back(r.kind, finger); });
  feeder.apply({InputEventKind::KeyDown, "w"});
  feeder.apply({InputEventKind::KeyDown, "no such key"});
  feeder.apply(touch(InputEventKind::TouchBegan, 901, {10, 10}));
  feeder.apply(touch(InputEventKind::TouchBegan, 902, {20, 10}));
  feeder.apply(touch(InputEventKind::TouchMoved, 777, {5, 5}));
  feeder.apply(touch(InputEventKind::TouchMoved, 902, {25, 10}));
  feeder.apply(touch(InputEventKind::TouchEnded, 901, {10, 10}));
  feeder.apply({InputEventKind::ButtonDown, "a"});
  // Of eight records applied, six are heard: the unknown key and the move of finger 777 are
  // missing. Fingers 901 and 902 become 0 and 1, and records that are not touches carry -1.
  EXPECT_EQ(heard, (std::vector<std::pair<InputEventKind, int>>{{InputEventKind::KeyDown, -1},
                                                                {InputEventKind::TouchBegan, 0},
                                                                {InputEventKind::TouchBegan, 1},
                                                                {InputEventKind::TouchMoved, 1},
                                                                {InputEventKind::TouchEnded, 0},
                                                                {InputEventKind::ButtonDown, -1}}));
}

TEST_F(SdlInputFeederTest, WindowEventsArriveThroughTheAttachedFeeder) {
  engine::Window window;
  engine::WindowOptions options;
  options.width = 200;
  options.height = 100;
  options.offscreen = true;
  ASSERT_TRUE(window.open(options));
  // Attaching routes the window's events to the feeder and gives the input system the window's
  // size, which the width check below confirms.
  feeder.attach(window);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_w;
  // The event takes the full path: it waits in SDL's queue, pollEvents hands it to the feeder, and
  // the next frame makes it visible as a key edge.
  SDL_PushEvent(&e);
  window.pollEvents();
  frame();
  EXPECT_TRUE(input.getKeyDown(engine::KeyCode::W));
  EXPECT_EQ(input.screenWidth(), 200);
  // The window is a local and is destroyed before the feeder, which belongs to the fixture, so the
  // two are separated first.
  feeder.detach();
}

}  // namespace
