// The helicopter's stick: whole-pixel offsets from its start, limited to MovementRange, published
// as fractions of that range; the virtual axes live from start until the stick is disabled.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "game/vehicles/HeliInputJoystick.h"
#include "kits/ui/UiPlacement.h"
#include "tests/game/vehicles/HeliTestScene.h"

namespace {

using engine::Vector2;
using engine::VirtualInput;
using heli_test::kFrame;
using Axes = HeliInputJoystick::AxisOption;

// Fixture for one stick at a time. Each test builds it with make, moves it with drag or real
// pointer events, then reads the result in two places: the image's screen position and the values
// in the shared VirtualInput registry.
class Stick : public heli_test::HeliScene {
 protected:
  // The fields are set before the step because the stick's start runs inside it: that is when the
  // start position is recorded and the axes chosen by axesToUse are registered. Changing axesToUse
  // after make returns would come too late for these tests.
  HeliInputJoystick* make(Axes axes, int range, Vector2 at = {200, 150}) {
    auto* canvas = heli_test::makeCanvas();
    rt = heli_test::makeImage("Stick", *canvas, at, {60, 60});
    auto* j = rt->gameObject().addComponent<HeliInputJoystick>();
    j->axesToUse = axes;
    j->MovementRange = range;
    engine.step(kFrame);  // start
    return j;
  }
  // Calls the handler directly with an absolute screen position and no press beforehand, so a drag
  // alone has to be enough to move the stick and turn getHelliInput on.
  static void drag(HeliInputJoystick& j, Vector2 to) {
    engine::PointerEventData e;
    e.position = to;
    j.onDrag(e);
  }
  Vector2 stickPosition() const { return ui::UiPlacement::screenPosition(*rt); }
  engine::RectTransform* rt = nullptr;
};

// The axis values are the whole-pixel offset divided by range. An axis left out by axesToUse is
// expected to read 0.
struct DragCase {
  const char* name;
  Axes axes;
  int range;
  Vector2 pointer;
  Vector2 stick;  // screen position afterwards, from a start of (200, 150)
  float horizontal, vertical;
};

class StickDrag : public Stick, public ::testing::WithParamInterface<DragCase> {};

// For NegativeOffsets, (169.5, 110.9) less the start gives (-30.5, -39.1), which truncates to
// (-30, -39). The stick lands on (170, 111) and the axes read -0.3 and -0.39.
TEST_P(StickDrag, TruncatesClampsAndPublishes) {
  const DragCase& c = GetParam();
  HeliInputJoystick* j = make(c.axes, c.range);
  EXPECT_EQ(j->m_StartPos, (engine::Vector3{200, 150, 0}));
  drag(*j, c.pointer);
  EXPECT_NEAR(stickPosition().x, c.stick.x, 1e-3f);
  EXPECT_NEAR(stickPosition().y, c.stick.y, 1e-3f);
  EXPECT_TRUE(j->getHelliInput());
  auto& reg = VirtualInput::registry();
  // An axis that axesToUse excludes must not be registered at all, which is stricter than reading
  // zero.
  EXPECT_EQ(reg.axisExists("Move Horizontal"), c.axes != Axes::OnlyVertical);
  EXPECT_EQ(reg.axisExists("Move Vertical"), c.axes != Axes::OnlyHorizontal);
  EXPECT_NEAR(reg.axisValue("Move Horizontal"), c.horizontal, 1e-6f);
  EXPECT_NEAR(reg.axisValue("Move Vertical"), c.vertical, 1e-6f);
}

// An unused direction must not count towards the clamp. In OnlyVerticalAtTheRim the pointer is 60
// across and 50 down, about 78 long, yet the vertical axis still reaches a full -1 because only
// the 50 is measured against the range. The case names become test name suffixes, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, StickDrag,
    ::testing::Values(
        // -0.8 truncates toward zero, to 0.
        DragCase{
            "FractionsTruncateTowardZero", Axes::Both, 100, {230.7f, 149.2f}, {230, 150}, 0.3f, 0},
        DragCase{"NegativeOffsets", Axes::Both, 100, {169.5f, 110.9f}, {170, 111}, -0.3f, -0.39f},
        // (300, 400) is 500 long: scaled back to (60, 80).
        DragCase{"ClampedToTheRange", Axes::Both, 100, {500, 550}, {260, 230}, 0.6f, 0.8f},
        DragCase{"OnlyHorizontal", Axes::OnlyHorizontal, 100, {260, 300}, {260, 150}, 0.6f, 0},
        DragCase{"OnlyVerticalAtTheRim", Axes::OnlyVertical, 50, {260, 100}, {200, 100}, 0, -1},
        DragCase{"LessThanAPixelIsNothing", Axes::Both, 10, {200.9f, 150.9f}, {200, 150}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Stick, ReleaseCentresTheStickAndZeroesTheAxes) {
  HeliInputJoystick* j = make(Axes::Both, 100);
  engine::PointerEventData e;
  j->onPointerDown(e);
  EXPECT_TRUE(j->getHelliInput());
  drag(*j, {250, 190});
  // Proves the axis was off zero, 40 pixels of 100, so that the zero expected after the release
  // means something.
  ASSERT_NEAR(VirtualInput::registry().axisValue("Move Vertical"), 0.4f, 1e-6f);
  j->onPointerUp(e);
  EXPECT_FALSE(j->getHelliInput());
  EXPECT_NEAR(stickPosition().x, 200, 1e-3f);
  EXPECT_NEAR(stickPosition().y, 150, 1e-3f);
  EXPECT_EQ(VirtualInput::registry().axisValue("Move Horizontal"), 0);
  EXPECT_EQ(VirtualInput::registry().axisValue("Move Vertical"), 0);
}

// The second move must give (60, 40) from the start position, hence 0.6 and 0.4. Measuring from
// the previous move instead would give 0.3 across.
TEST_F(Stick, PointerEventsReachItThroughTheEventSystem) {
  HeliInputJoystick* j = make(Axes::Both, 100);
  auto& events = engine.service<engine::EventSystem>();
  events.pointerDown({200, 150});
  EXPECT_TRUE(j->getHelliInput());
  events.pointerMove({230, 150});
  events.pointerMove({260, 190});
  EXPECT_NEAR(VirtualInput::registry().axisValue("Move Horizontal"), 0.6f, 1e-6f);
  EXPECT_NEAR(VirtualInput::registry().axisValue("Move Vertical"), 0.4f, 1e-6f);
  events.pointerUp({260, 190});
  EXPECT_FALSE(j->getHelliInput());
  EXPECT_EQ(VirtualInput::registry().axisValue("Move Horizontal"), 0);
}

TEST_F(Stick, AutoSprintHoldsTheStickClickWhileTheStickIsAboveFive) {
  auto sprint = VirtualInput::registerVirtualButton("LeftStickClick");
  // Starting at height 20 lets a 16 pixel drag bring the stick down to 4. From the usual 150, a
  // range of 100 would stop it at 50.
  HeliInputJoystick* j = make(Axes::Both, 100, {200, 20});
  j->AutoSprint = true;
  drag(*j, {200, 40});
  EXPECT_TRUE(sprint->getButton());
  drag(*j, {200, 4});  // the stick itself now sits at 4
  EXPECT_FALSE(sprint->getButton());
  drag(*j, {200, 40});
  engine::PointerEventData e;
  j->onPointerUp(e);
  EXPECT_FALSE(sprint->getButton());

  // With AutoSprint off, a drag still lets go of a button that something else pressed, even with
  // the stick at 40.
  j->AutoSprint = false;
  VirtualInput::setButtonDown("LeftStickClick");
  drag(*j, {200, 40});
  EXPECT_FALSE(sprint->getButton());
}

// Builds the stick by hand because make already steps the engine, which would hide the moment
// before start. Disabling must remove the axes at once, with no step in between.
TEST_F(Stick, AxesExistFromStartUntilDisabled) {
  auto* canvas = heli_test::makeCanvas();
  rt = heli_test::makeImage("Stick", *canvas, {200, 150}, {60, 60});
  auto* j = rt->gameObject().addComponent<HeliInputJoystick>();
  auto& reg = VirtualInput::registry();
  EXPECT_FALSE(reg.axisExists("Move Horizontal"));
  engine.step(kFrame);
  EXPECT_TRUE(reg.axisExists("Move Horizontal"));
  EXPECT_TRUE(reg.axisExists("Move Vertical"));
  j->setEnabled(false);
  EXPECT_FALSE(reg.axisExists("Move Horizontal"));
  EXPECT_FALSE(reg.axisExists("Move Vertical"));
}

TEST_F(Stick, AnExistingAxisIsSharedNotReplaced) {
  auto theirs = VirtualInput::registerVirtualAxis("Move Vertical");
  engine::LogCapture log;
  // The stick leaves its own vertical pointer null when the name is taken and publishes by name,
  // so the earlier owner sees 50 / 100 = 0.5. The log is captured from before start so that a
  // complaint about the duplicate would show.
  HeliInputJoystick* j = make(Axes::Both, 100);
  EXPECT_EQ(j->m_VerticalVirtualAxis, nullptr);
  EXPECT_NE(j->m_HorizontalVirtualAxis, nullptr);
  drag(*j, {200, 200});
  EXPECT_NEAR(theirs->getValue(), 0.5f, 1e-6f);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Stick, WorksInScreenPixelsOnAScaledCanvas) {
  // Twice the reference resolution: one canvas unit is two pixels.
  engine.service<engine::InputSystem>().setScreenSize(2560, 1440);
  HeliInputJoystick* j = make(Axes::Both, 100, {200, 150});
  EXPECT_EQ(j->m_StartPos, (engine::Vector3{400, 300, 0}));
  // MovementRange counts screen pixels, not canvas units: the offset (30.5, -40) truncates to (30,
  // -40) and gives 0.3 and -0.4. The stick at pixel (430, 260) is then halved to (215, 130) on the
  // canvas.
  drag(*j, {430.5f, 260});
  EXPECT_NEAR(rt->anchoredPosition.x, 215, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition.y, 130, 1e-3f);
  EXPECT_NEAR(VirtualInput::registry().axisValue("Move Horizontal"), 0.3f, 1e-6f);
  EXPECT_NEAR(VirtualInput::registry().axisValue("Move Vertical"), -0.4f, 1e-6f);
}

}  // namespace
