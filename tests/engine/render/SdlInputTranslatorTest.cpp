/*
 * Checks how SdlInputTranslator turns raw SDL events into the engine's input records, with no
 * window or engine involved. Events are filled in by hand and passed through translate together
 * with a fixed window size, and the returned records are compared. One event may give no records,
 * one, or two, as when the left button also acts as a touch. The translator remembers whether that
 * button is down, so the order of events within a test matters.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/SdlInputTranslator.h"

namespace {

using engine::InputEventKind;
using engine::SdlInputTranslator;

// The height is needed to flip y, and both sizes to scale finger positions, which SDL reports as
// fractions of the window.
constexpr int kW = 800, kH = 600;

// The last parameter is the id of the mouse; SDL_TOUCH_MOUSEID there marks an event that SDL made
// from a touch.
SDL_Event mouseButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event mouseMove(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

class SdlInputTranslatorTest : public ::testing::Test {
 protected:
  // Shared by all run calls of a test, so a press in one call affects how a move in the next is
  // translated.
  SdlInputTranslator translator;
  std::vector<engine::InputEventRecord> run(const SDL_Event& e) {
    return translator.translate(&e, kW, kH);
  }
};

TEST_F(SdlInputTranslatorTest, LeftButtonIsThePrimaryTouchThroughItsPhases) {
  auto hover = run(mouseMove(10, 10, 1, 1));
  ASSERT_EQ(hover.size(), 1u);  // no touch while the button is up
  EXPECT_EQ(hover[0].kind, InputEventKind::MouseMove);

  auto down = run(mouseButton(true, SDL_BUTTON_LEFT, 100, 150));
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(down[0].kind, InputEventKind::MouseDown);
  EXPECT_EQ(down[0].button, 0);
  EXPECT_EQ(down[1].kind, InputEventKind::TouchBegan);
  EXPECT_EQ(down[1].touchId, SdlInputTranslator::kMouseTouchId);
  EXPECT_EQ(down[1].position, (engine::Vector2{100, kH - 150}));  // y up from the bottom

  // With the button held, the same kind of move that gave one record while hovering now gives a
  // second one for the touch.
  auto drag = run(mouseMove(110, 140, 10, -10));
  ASSERT_EQ(drag.size(), 2u);
  EXPECT_EQ(drag[1].kind, InputEventKind::TouchMoved);
  // SDL counts y downwards, so a move of -10 is upwards and comes out as +10.
  EXPECT_EQ(drag[1].delta, (engine::Vector2{10, 10}));

  auto up = run(mouseButton(false, SDL_BUTTON_LEFT, 110, 140));
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[1].kind, InputEventKind::TouchEnded);
  // The release ended the touch, so a further move is only a mouse move again.
  EXPECT_EQ(run(mouseMove(120, 140, 10, 0)).size(), 1u);
}

TEST_F(SdlInputTranslatorTest, OtherButtonsAreNoTouch) {
  auto right = run(mouseButton(true, SDL_BUTTON_RIGHT, 5, 5));
  ASSERT_EQ(right.size(), 1u);
  // SDL numbers the buttons left 1, middle 2, right 3, while the records use left 0, right 1,
  // middle 2.
  EXPECT_EQ(right[0].button, 1);
  EXPECT_EQ(run(mouseButton(true, SDL_BUTTON_MIDDLE, 5, 5))[0].button, 2);
  // Both other buttons are still held here, and the move must still produce no touch.
  EXPECT_EQ(run(mouseMove(6, 6, 1, 1)).size(), 1u);
}

TEST_F(SdlInputTranslatorTest, SyntheticEventsAreDropped) {
  // SDL can mimic a mouse from a finger and a finger from a mouse. Letting either copy through
  // would report a single press twice.
  EXPECT_TRUE(run(mouseButton(true, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID)).empty());
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = SDL_MOUSE_TOUCHID;
  EXPECT_TRUE(run(f).empty());
}

TEST_F(SdlInputTranslatorTest, FingersBecomeTouchesInPixels) {
  struct Case {
    Uint32 type;
    InputEventKind kind;
  };
  for (Case c : {Case{SDL_FINGERDOWN, InputEventKind::TouchBegan},
                 Case{SDL_FINGERMOTION, InputEventKind::TouchMoved},
                 Case{SDL_FINGERUP, InputEventKind::TouchEnded}}) {
    SDL_Event f{};
    f.type = c.type;
    f.tfinger.touchId = 3;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    // Measured from the top: 0.1 of 600 is 60 pixels down, which is 540 up from the bottom. A
    // downward dy of 0.5 likewise becomes -300.
    f.tfinger.y = 0.1f;
    f.tfinger.dx = 0.5f;
    f.tfinger.dy = 0.5f;
    auto r = run(f);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, c.kind);
    EXPECT_EQ(r[0].touchId, 7);
    EXPECT_FLOAT_EQ(r[0].position.x, 200);
    EXPECT_FLOAT_EQ(r[0].position.y, 540);
    EXPECT_FLOAT_EQ(r[0].delta.y, -300);
  }
}

TEST_F(SdlInputTranslatorTest, KeysByNameWithoutRepeats) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_SPACE;
  auto r = run(k);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, InputEventKind::KeyDown);
  EXPECT_EQ(r[0].name, "space");
  // While a key is held SDL keeps sending key-down events marked as repeats, and these must not
  // look like new presses.
  k.key.repeat = 1;
  EXPECT_TRUE(run(k).empty());
  k.type = SDL_KEYUP;
  k.key.keysym.sym = SDLK_LSHIFT;
  EXPECT_EQ(run(k)[0].name, "left shift");
  EXPECT_EQ(SdlInputTranslator::keyName(SDLK_a), "a");
  EXPECT_EQ(SdlInputTranslator::keyName(SDLK_F1), "f1");
  EXPECT_EQ(SdlInputTranslator::keyName(SDLK_PAGEUP), "page up");
  EXPECT_EQ(SdlInputTranslator::keyName(SDLK_RETURN), "return");
  EXPECT_EQ(SdlInputTranslator::keyName(SDLK_LEFT), "left");
}

TEST_F(SdlInputTranslatorTest, SticksBecomeNamedAxesWithDeadZoneAndYUp) {
  struct Case {
    Uint8 axis;
    Sint16 raw;
    const char* name;
    float value;
  };
  // Values within 0.15 of the centre read as 0, and the rest is stretched so that full travel
  // still gives 1. Raw 3000 is about 0.09 and vanishes; raw 16384 is about 0.5 and gives 0.35 /
  // 0.85, roughly 0.41, negated because SDL's stick y grows downwards.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0.0f},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTY, -32767, "Vertical", 1.0f},  // pushed away from the player
      {SDL_CONTROLLER_AXIS_LEFTY, 16384, "Vertical", -(0.5f - 0.15f) / 0.85f},
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, "Mouse X", 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Right Trigger", 1.0f},
  };
  for (const Case& c : cases) {
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.axis = c.axis;
    a.caxis.value = c.raw;
    auto r = run(a);
    // Even inside the dead zone a record is produced, with value 0; without it a released stick
    // would leave the axis at its last value.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name, c.name);
    EXPECT_NEAR(r[0].value, c.value, 1e-3f) << c.name << " " << c.raw;
  }
}

TEST_F(SdlInputTranslatorTest, ControllerButtonsAndQuit) {
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  auto r = run(b);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, InputEventKind::ButtonDown);
  EXPECT_EQ(r[0].name, "a");
  SDL_Event q{};
  q.type = SDL_QUIT;
  // Using at makes an empty result throw, so the test fails cleanly instead of reading past the
  // end.
  EXPECT_EQ(run(q).at(0).kind, InputEventKind::Quit);
}

}  // namespace
