// The floating joystick: the base jumps to the finger and follows it past MovementRange; the
// published axes are the stick's offset from the base centre as a fraction of that range.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/VirtualInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "game/vehicles/HelicopterJoystick.h"
#include "tests/game/vehicles/HeliTestScene.h"

namespace {

using engine::Vector2;
using engine::VirtualInput;
using heli_test::kFrame;
using TarnHeli::ControlMovementDirection;
using TarnHeli::HelicopterJoystick;

// Presses, drags and releases a floating joystick, then checks where its base and stick images sit
// and what it publishes on two named axes. The fixture builds a full-screen touch zone with both
// images resting at (200, 200), so anchored positions equal screen pixels on the default screen.
// Most tests call the pointer handlers directly, and one goes through the event system. Axes exist
// only while the joystick is enabled, under the names it holds when it wakes.
struct StickSetup {
  bool snaps = true;
  bool moveBase = true;
  ControlMovementDirection axis = ControlMovementDirection::Both;
  bool hideOnRelease = false;
};

class FloatingStick : public heli_test::HeliScene {
 protected:
  HelicopterJoystick* make(const StickSetup& s) {
    // Fields are set before the joystick wakes, as a scene load does.
    engine::Engine::LifecycleBatch batch(engine);
    auto* canvas = heli_test::makeCanvas();
    engine::GameObject* zone = engine::GameObject::create("TouchZone");
    zone->transform().setParent(&canvas->transform(), false);
    auto* zoneRect = zone->addComponent<engine::RectTransform>();
    // Filling the canvas puts the zone's bottom-left corner at the screen origin, which makeImage
    // needs for positions to match the screen.
    zoneRect->stretchToParent();
    zone->addComponent<engine::Image>();
    base = heli_test::makeImage("Base", *zoneRect, {200, 200}, {120, 120});
    stick = heli_test::makeImage("Stick", *zoneRect, {200, 200}, {50, 50});
    // The stick and base lie over the zone. With raycasts off they don't catch a press meant for
    // the zone, which carries the joystick.
    stick->getComponent<engine::Image>()->raycastTarget = false;
    base->getComponent<engine::Image>()->raycastTarget = false;
    auto* j = zone->addComponent<HelicopterJoystick>();
    j->JoystickBase = base->getComponent<engine::Image>();
    j->Stick = stick->getComponent<engine::Image>();
    j->TouchZone = zoneRect;
    j->SnapsToFinger = s.snaps;
    j->MoveBase = s.moveBase;
    j->JoystickMoveAxis = s.axis;
    j->HideOnRelease = s.hideOnRelease;
    return j;
  }
  // Only the position is filled in, and the tests hand the event straight to a handler without any
  // hit test.
  static engine::PointerEventData at(Vector2 p) {
    engine::PointerEventData e;
    e.position = p;
    return e;
  }
  float axis(const char* name) const { return VirtualInput::registry().axisValue(name); }
  engine::RectTransform* base = nullptr;
  engine::RectTransform* stick = nullptr;
};

struct FloatCase {
  const char* name;
  StickSetup setup;
  Vector2 press, drag;
  Vector2 base, stick;  // anchored positions afterwards (screen pixels here)
  float horizontal, vertical;
};

class FloatingDrag : public FloatingStick, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatingDrag, MovesBaseAndStickAndPublishes) {
  const FloatCase& c = GetParam();
  HelicopterJoystick* j = make(c.setup);
  // The reciprocal is ready before the first touch, and shows that the default movement range is
  // 50.
  EXPECT_FLOAT_EQ(j->_oneOverMovementRange, 1.0f / 50);
  auto press = at(c.press);
  // With snapping on, the press itself brings base and stick to the finger, so the drag that
  // follows is measured from the press point.
  j->onPointerDown(press);
  EXPECT_TRUE(j->getHelliInput());
  auto move = at(c.drag);
  j->onDrag(move);
  EXPECT_NEAR(base->anchoredPosition.x, c.base.x, 1e-3f);
  EXPECT_NEAR(base->anchoredPosition.y, c.base.y, 1e-3f);
  EXPECT_NEAR(stick->anchoredPosition.x, c.stick.x, 1e-3f);
  EXPECT_NEAR(stick->anchoredPosition.y, c.stick.y, 1e-3f);
  EXPECT_NEAR(axis("Horizontal"), c.horizontal, 1e-5f);
  EXPECT_NEAR(axis("Vertical"), c.vertical, 1e-5f);
}

// The unsnapped press lies (100, 50) from the resting centre, which is past the rim along (2, 1),
// a direction of length sqrt(5).
const float kRim = 50 / std::sqrt(5.0f);  // 50 along (2, 1): (44.72, 22.36)

// Axis values come from the finger's whole offset, with each axis held to 1 on its own. A drag of
// (30, 40) gives 30 / 50 = 0.6 and 0.8. A drag of (60, 80) gives 1.2 and 1.6, published as 1 and
// 1, although the stick then sits only (30, 40) from the base. A locked axis is dropped before the
// distance is taken: (100, 50) counts as 100 along x, so the base follows by 50, to 350.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatingDrag,
    ::testing::Values(
        FloatCase{"InsideTheRange", {}, {300, 250}, {330, 290}, {300, 250}, {330, 290}, 0.6f, 0.8f},
        FloatCase{"SmallLeft", {}, {300, 250}, {290, 250}, {300, 250}, {290, 250}, -0.2f, 0},
        // 100 from the centre: the base follows by the 50 beyond the rim.
        FloatCase{"BaseFollowsTheFinger", {}, {300, 250}, {360, 330}, {330, 290}, {360, 330}, 1, 1},
        FloatCase{"FixedBaseHoldsTheStickAtTheRim",
                  {true, false},
                  {300, 250},
                  {360, 330},
                  {300, 250},
                  {330, 290},
                  1,
                  1},
        FloatCase{"HorizontalOnly",
                  {true, true, ControlMovementDirection::Horizontal},
                  {300, 250},
                  {330, 290},
                  {300, 250},
                  {330, 250},
                  0.6f,
                  0},
        FloatCase{"HorizontalOnlyBaseFollows",
                  {true, true, ControlMovementDirection::Horizontal},
                  {300, 250},
                  {400, 300},
                  {350, 250},
                  {400, 250},
                  1,
                  0},
        FloatCase{"VerticalOnly",
                  {true, true, ControlMovementDirection::Vertical},
                  {300, 250},
                  {330, 290},
                  {300, 250},
                  {300, 290},
                  0,
                  0.8f},
        // Without snapping the press is a drag from the resting centre (200, 200), and the base
        // never moves.
        FloatCase{"NoSnapPressIsADrag",
                  {false, true},
                  {300, 250},
                  {300, 250},
                  {200, 200},
                  {200 + 2 * kRim, 200 + kRim},
                  1,
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingStick, ReleaseReturnsEverythingToRest) {
  HelicopterJoystick* j = make({});
  auto press = at({300, 250});
  j->onPointerDown(press);
  auto move = at({360, 330});
  j->onDrag(move);
  // The release happens at the far drag point, yet everything goes back to the resting centre, so
  // the release position has no effect.
  j->onPointerUp(move);
  EXPECT_FALSE(j->getHelliInput());
  EXPECT_EQ(base->anchoredPosition, (Vector2{200, 200}));
  EXPECT_EQ(stick->anchoredPosition, (Vector2{200, 200}));
  EXPECT_EQ(j->_intermediateStickPosition, (Vector2{200, 200}));
  EXPECT_EQ(axis("Horizontal"), 0);
  EXPECT_EQ(axis("Vertical"), 0);
  // The next touch measures from the new press, not from where the base had followed to.
  auto again = at({600, 400});
  j->onPointerDown(again);
  auto small = at({610, 400});
  j->onDrag(small);
  // 10 units from the new press over a range of 50 gives 0.2.
  EXPECT_NEAR(axis("Horizontal"), 0.2f, 1e-5f);
}

TEST_F(FloatingStick, HideOnReleaseShowsOnlyWhileTouched) {
  HelicopterJoystick* j = make({true, true, ControlMovementDirection::Both, true});
  auto* baseImage = base->getComponent<engine::Image>();
  auto* stickImage = stick->getComponent<engine::Image>();
  // One frame runs first, so the images are checked as hidden before any touch has happened.
  engine.step(kFrame);
  EXPECT_FALSE(baseImage->enabled());
  EXPECT_FALSE(stickImage->enabled());
  auto press = at({300, 250});
  j->onPointerDown(press);
  EXPECT_TRUE(baseImage->enabled());
  EXPECT_TRUE(stickImage->enabled());
  // Hiding switches off the two images, not the joystick, which lives on the zone and can still
  // take the next press.
  j->onPointerUp(press);
  EXPECT_FALSE(baseImage->enabled());
  EXPECT_FALSE(stickImage->enabled());
}

TEST_F(FloatingStick, TouchesArriveThroughTheEventSystem) {
  make({});
  auto& events = engine.service<engine::EventSystem>();
  events.pointerDown({500, 300});
  EXPECT_EQ(base->anchoredPosition, (Vector2{500, 300}));
  events.pointerMove({520, 300});
  // The offset counts from the press, not from the previous move: (530 - 500, 340 - 300) = (30,
  // 40). The move before it stayed within the range, so the base had not shifted.
  events.pointerMove({530, 340});
  EXPECT_NEAR(axis("Horizontal"), 0.6f, 1e-5f);
  EXPECT_NEAR(axis("Vertical"), 0.8f, 1e-5f);
  events.pointerUp({530, 340});
  EXPECT_EQ(axis("Horizontal"), 0);
  EXPECT_EQ(base->anchoredPosition, (Vector2{200, 200}));
}

TEST_F(FloatingStick, AxesAreRegisteredWhileEnabled) {
  HelicopterJoystick* j = make({});
  auto& reg = VirtualInput::registry();
  EXPECT_TRUE(reg.axisExists("Horizontal"));
  EXPECT_TRUE(reg.axisExists("Vertical"));
  // Disabling has to remove both axes, and enabling has to register them again and publish to the
  // new ones, which the drag below confirms.
  j->setEnabled(false);
  EXPECT_FALSE(reg.axisExists("Horizontal"));
  EXPECT_FALSE(reg.axisExists("Vertical"));
  j->setEnabled(true);
  ASSERT_TRUE(reg.axisExists("Horizontal"));
  auto press = at({300, 250});
  j->onPointerDown(press);
  auto move = at({330, 290});
  j->onDrag(move);
  EXPECT_NEAR(reg.axisValue("Horizontal"), 0.6f, 1e-5f);
}

TEST_F(FloatingStick, PublishesUnderTheAxisNamesItIsGiven) {
  HelicopterJoystick* j = nullptr;
  {
    // This outer batch keeps the joystick asleep after make's own batch closes. Without it the
    // axes would already be registered as "Horizontal" and "Vertical" before the new names were
    // set.
    engine::Engine::LifecycleBatch batch(engine);
    j = make({});
    j->HorizontalAxisName = "Heli X";
    j->VerticalAxisName = "Heli Y";
  }
  auto& reg = VirtualInput::registry();
  EXPECT_TRUE(reg.axisExists("Heli X"));
  EXPECT_TRUE(reg.axisExists("Heli Y"));
  EXPECT_FALSE(reg.axisExists("Horizontal"));
  auto press = at({300, 250});
  j->onPointerDown(press);
  auto move = at({330, 290});
  j->onDrag(move);
  EXPECT_NEAR(reg.axisValue("Heli Y"), 0.8f, 1e-5f);
}

TEST_F(FloatingStick, MeasuresInCanvasUnitsOnAScaledCanvas) {
  // Twice the default screen size makes one canvas unit two pixels, so the pointer positions below
  // are halved before they are measured.
  engine.service<engine::InputSystem>().setScreenSize(2560, 1440);
  HelicopterJoystick* j = make({});
  auto press = at({600, 500});  // canvas (300, 250)
  j->onPointerDown(press);
  EXPECT_NEAR(base->anchoredPosition.x, 300, 1e-3f);
  EXPECT_NEAR(base->anchoredPosition.y, 250, 1e-3f);
  auto move = at({660, 580});  // canvas (330, 290): 50 units away, on the rim
  j->onDrag(move);
  EXPECT_NEAR(stick->anchoredPosition.x, 330, 1e-3f);
  EXPECT_NEAR(stick->anchoredPosition.y, 290, 1e-3f);
  // The drag is (60, 80) pixels but (30, 40) units. Measured in pixels it would pass the rim and
  // publish 1 on both axes.
  EXPECT_NEAR(axis("Horizontal"), 0.6f, 1e-5f);
  EXPECT_NEAR(axis("Vertical"), 0.8f, 1e-5f);
}

}  // namespace
