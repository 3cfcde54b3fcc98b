// The HUD movement stick: the knob follows the finger up to the rim, the axes read the push past
// the dead zone, and the axes exist only while the stick is enabled.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "kits/ui/OnScreenJoystick.h"
#include "tests/kits/ui/UiTestScene.h"

namespace {

using engine::Vector2;
using ui::OnScreenJoystick;

class Joystick : public ui_test::UiScene {
 protected:
  // A touch zone over the left half, base and knob resting at (200, 200).
  OnScreenJoystick* make(bool floating, float range = 50, float deadZone = 0.2f,
                         std::string h = "Horizontal", std::string v = "Vertical",
                         float zoneX = 320) {
    engine::RectTransform* zone = element("Zone", {zoneX, 360}, {640, 720});
    base = element("Base", {320, 360}, {120, 120}, zone, false);
    knob = element("Knob", {320, 360}, {50, 50}, zone, false);
    // Children are anchored at the zone's bottom left: 200 to the right of its left edge.
    base->anchoredPosition = knob->anchoredPosition = {200, 200};
    return zone->gameObject().addComponent<OnScreenJoystick>([&](OnScreenJoystick& j) {
      j.base = base;
      j.stick = knob;
      j.floating = floating;
      j.movementRange = range;
      j.deadZone = deadZone;
      j.horizontalAxisName = std::move(h);
      j.verticalAxisName = std::move(v);
    });
  }
  float axis(const char* name) { return registry().axisValue(name); }
  engine::RectTransform* base = nullptr;
  engine::RectTransform* knob = nullptr;
};

TEST_F(Joystick, FixedBaseMeasuresFromItsCentre) {
  OnScreenJoystick* j = make(false);
  events().pointerDown({230, 240});  // (30, 40): 50 long, at the rim
  EXPECT_TRUE(j->isHeld());
  EXPECT_NEAR(axis("Horizontal"), 0.6f, 1e-5f);
  EXPECT_NEAR(axis("Vertical"), 0.8f, 1e-5f);
  EXPECT_EQ(knob->anchoredPosition, (Vector2{230, 240}));
  EXPECT_EQ(base->anchoredPosition, (Vector2{200, 200}));
}

TEST_F(Joystick, TheKnobStopsAtTheRim) {
  make(false);
  events().pointerDown({200, 200});
  events().pointerMove({500, 600});  // (300, 400) from the centre
  EXPECT_NEAR(knob->anchoredPosition.x, 230, 1e-3f);
  EXPECT_NEAR(knob->anchoredPosition.y, 240, 1e-3f);
  EXPECT_NEAR(axis("Horizontal"), 0.6f, 1e-5f);
  EXPECT_NEAR(axis("Vertical"), 0.8f, 1e-5f);
}

TEST_F(Joystick, ASmallPushInsideTheDeadZoneReadsCentred) {
  make(false);
  events().pointerDown({208, 200});  // 0.16 of the range, inside 0.2
  EXPECT_EQ(axis("Horizontal"), 0);
  EXPECT_EQ(knob->anchoredPosition, (Vector2{208, 200}));  // the knob still shows the finger
  events().pointerMove({230, 200});                          // 0.6: (0.6 - 0.2) / 0.8
  EXPECT_NEAR(axis("Horizontal"), 0.5f, 1e-5f);
}

TEST_F(Joystick, FloatingBaseJumpsToTheFinger) {
  make(true);
  events().pointerDown({400, 300});
  EXPECT_EQ(base->anchoredPosition, (Vector2{400, 300}));
  EXPECT_EQ(axis("Horizontal"), 0);  // a fresh press is centred
  events().pointerMove({400, 330});
  EXPECT_NEAR(axis("Vertical"), 0.5f, 1e-5f);
}

TEST_F(Joystick, ReleaseCentresAndZeroes) {
  make(true);
  events().pointerDown({400, 300});
  events().pointerMove({450, 300});
  events().pointerUp({450, 300});
  EXPECT_EQ(axis("Horizontal"), 0);
  EXPECT_EQ(base->anchoredPosition, (Vector2{200, 200}));
  EXPECT_EQ(knob->anchoredPosition, (Vector2{200, 200}));
}

TEST_F(Joystick, AxesExistOnlyWhileEnabled) {
  OnScreenJoystick* j = make(false);
  EXPECT_TRUE(registry().axisExists("Horizontal"));
  EXPECT_TRUE(registry().axisExists("Vertical"));
  events().pointerDown({230, 240});
  j->setEnabled(false);
  EXPECT_FALSE(registry().axisExists("Horizontal"));
  EXPECT_FALSE(registry().axisExists("Vertical"));
  EXPECT_EQ(knob->anchoredPosition, (Vector2{200, 200}));
  j->setEnabled(true);
  EXPECT_TRUE(registry().axisExists("Horizontal"));
}

TEST_F(Joystick, TheVirtualAxisReachesTheInputManagerAxis) {
  make(false);
  events().pointerDown({200, 200});
  events().pointerMove({200, 150});  // straight down, at the rim
  engine.step(ui_test::kFrame);
  EXPECT_NEAR(engine::Input::getAxis("Vertical"), -1, 1e-5f);
}

TEST_F(Joystick, TwoSticksOnOneAxisNameDoNotFight) {
  // A second stick of the same names on the right half of the screen.
  OnScreenJoystick* left = make(false);
  engine::RectTransform* leftBase = base;
  OnScreenJoystick* right = make(false, 50, 0.2f, "Horizontal", "Vertical", 960);
  ASSERT_NE(leftBase, base);
  events().pointerDown({230, 200}, 1);  // left stick, finger 1
  events().pointerDown({840, 200}, 2);  // right stick, finger 2: centre is (840, 200)
  EXPECT_TRUE(left->isHeld());
  EXPECT_TRUE(right->isHeld());
  EXPECT_NEAR(axis("Horizontal"), 0.5f, 1e-5f);  // the right stick is centred: the left wins
  events().pointerUp({840, 200}, 2);
  EXPECT_NEAR(axis("Horizontal"), 0.5f, 1e-5f);  // letting go of one keeps the other's push
  right->setEnabled(false);
  EXPECT_TRUE(registry().axisExists("Horizontal"));  // the left one still holds the name
  EXPECT_NEAR(axis("Horizontal"), 0.5f, 1e-5f);
  left->setEnabled(false);
  EXPECT_FALSE(registry().axisExists("Horizontal"));
}

}  // namespace
