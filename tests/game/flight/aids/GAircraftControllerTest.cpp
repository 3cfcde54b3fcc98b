// The ten flight laws on hand-computed attitudes, the heading and height holds, the meter and
// the failure cases (no target, no aircraft, zero-length geometry).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/flight/GPivot.h"
#include "game/flight/aids/GAircraftController.h"
#include "game/flight/aids/GSCameraAux.h"
#include "tests/game/flight/aids/AidsTestScene.h"

namespace {

using engine::Vector3;
using game::GAircraft;
using game::GAircraftController;
using game::GPivot;
using Law = game::TAircraftControllerType;

// Gives each test a level aircraft at height 100 facing +Z, with the target 1000 ahead at the same
// height. Tests mostly call the controller's step() directly: the law then runs once on the
// attitude, velocity and inputs set by hand, with no physics or flight model in between to change
// them.
class ControllerLaws : public ::testing::Test {
 protected:
  void SetUp() override {
    plane = aidstest::makeAircraft({0, 100, 0});
    a = plane->getComponent<GAircraft>();
    rb = plane->getComponent<engine::Rigidbody>();
    c = plane->addComponent<GAircraftController>([](GAircraftController& k) {
      // Only the name is given here. The object is created further down, which works because the
      // lookup waits for the first engine step.
      k.targetObjectName = "Target";
    });
    target = engine::GameObject::create("Target");
    target->transform().setPosition({0, 100, 1000});
    engine.step(0.02f);  // start: the controller finds its aircraft and target
    rb->setVelocity({0, 0, 50});
  }
  // Places the target at a bearing (positive right) and elevation from the aircraft.
  void targetAt(float bearing, float elevation, float distance = 1000) {
    // Bearing is taken from world +Z, so it equals the aircraft's own bearing only while its
    // heading is 0. For example, bearing 40 and elevation 0 at distance 1000 put the target about
    // 643 to the right and 766 ahead.
    const float b = bearing * engine::math::kDeg2Rad, e = elevation * engine::math::kDeg2Rad;
    const Vector3 d{std::sin(b) * std::cos(e), std::sin(e), std::cos(b) * std::cos(e)};
    target->transform().setPosition(plane->transform().position() + d * distance);
  }
  aidstest::AidsEngine engine;
  engine::GameObject* plane = nullptr;
  engine::GameObject* target = nullptr;
  GAircraft* a = nullptr;
  engine::Rigidbody* rb = nullptr;
  GAircraftController* c = nullptr;
};

TEST_F(ControllerLaws, StartFindsAircraftAndTargetByName) {
  EXPECT_EQ(c->aircraft.get(), a);
  EXPECT_EQ(c->target.get(), target);
}

TEST_F(ControllerLaws, BypassPivotsEqualThePilotsOutputs) {
  c->type = Law::bypass;
  // Four different values, so a pivot fed from the wrong axis would fail. The comparisons are
  // exact because bypass neither filters nor blends.
  a->inputAilerons_output = 0.31f;
  a->inputElevator_output = 0.77f;
  a->inputRudder_output = 0.12f;
  a->inputThrottle_output = 0.9f;
  c->step();
  EXPECT_EQ(GPivot::getAnyPivot("cailerons"), 0.31f);
  EXPECT_EQ(GPivot::getAnyPivot("celevator"), 0.77f);
  EXPECT_EQ(GPivot::getAnyPivot("crudder"), 0.12f);
  EXPECT_EQ(GPivot::getAnyPivot("cthrottle"), 0.9f);
}

TEST_F(ControllerLaws, AValueOutsideTheLawsBehavesAsBypass) {
  c->type = static_cast<Law>(12);
  a->inputAilerons_output = 0.2f;
  c->step();
  EXPECT_EQ(GPivot::getAnyPivot("cailerons"), 0.2f);
}

TEST_F(ControllerLaws, GotoLevelAndStraightAtTheTarget) {
  c->type = Law::airplane_goto;
  c->step();
  EXPECT_NEAR(c->readings().bearing, 0, 1e-3);
  EXPECT_NEAR(c->readings().elevation, 0, 1e-3);
  // In level flight with nothing to correct, the elevator command rests at 0.65, not at the centre
  // 0.5 where the ailerons rest.
  EXPECT_NEAR(c->auto_elevator, 0.65f, 1e-5);
  EXPECT_NEAR(c->auto_ailerons, 0.5f, 1e-5);
  EXPECT_EQ(a->inputThrottle_output, 1);
  EXPECT_EQ(GPivot::getAnyPivot("cthrottle"), 1);
  // The filtered commands move 1 % from 0 toward the raw ones; the pilot keeps 80 / 30 %.
  EXPECT_NEAR(GPivot::getAnyPivot("cailerons"), 0.2f * 0.005f + 0.8f * a->inputAilerons_output,
              1e-5);
  EXPECT_NEAR(GPivot::getAnyPivot("celevator"), 0.7f * 0.0065f + 0.3f * a->inputElevator_output,
              1e-5);
}

// One row of the goto table. The angles are in degrees, and the expected commands run from 0 to 1
// with 0.5 as centred ailerons.
struct GotoCase {
  float bearing, elevation, bankDegrees;  // bank as the Euler z angle
  float roll, ailerons, elevator;         // expected roll command and raw commands
};

class GotoTable : public ControllerLaws, public ::testing::WithParamInterface<GotoCase> {};

// The raw commands are not filtered, so a single step shows their full value. The velocity stays
// level along +Z, so the flight path adds no pitch and only the target's elevation moves the
// elevator.
TEST_P(GotoTable, RawCommandsFromBearingElevationAndBank) {
  const GotoCase& k = GetParam();
  plane->transform().setEulerAngles({0, 0, k.bankDegrees});
  targetAt(k.bearing, k.elevation);
  c->type = Law::airplane_goto;
  c->step();
  EXPECT_NEAR(c->readings().roll, k.roll, 0.05f);
  EXPECT_NEAR(c->auto_ailerons, k.ailerons, 1e-3);
  EXPECT_NEAR(c->auto_elevator, k.elevator, 1e-3);
}

// The rows fit ailerons = 0.5 + roll / 100 and elevator = 0.65 + pitch / 10, both cut to 0..1.
// Roll 60 would give 1.1 and ends at 1; roll -60 would give -0.1 and ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GotoTable,
    ::testing::Values(
        // 40 degrees right adds 1.5 x 40 = 60 to the roll: the ailerons saturate.
        GotoCase{40, 0, 0, 60, 1, 0.65f},
        // Beyond the 55 degree limit the addition stays at 82.5.
        GotoCase{70, 0, 0, 82.5f, 1, 0.65f},
        GotoCase{-40, 0, 0, -60, 0, 0.65f},
        // Banked 20 degrees right wing down (Euler z 340), target ahead: roll -20.
        GotoCase{0, 0, 340, -20, 0.3f, 0.65f},
        // A bank of 40 wing up: 0.9; the command adds nothing with the target ahead.
        GotoCase{0, 0, 40, 40, 0.9f, 0.65f},
        // Target 3 degrees below: pitch +2 x -3 = -6 -> 0.05; 30 above saturates upward.
        GotoCase{0, -3, 0, 0, 0.5f, 0.05f}, GotoCase{0, 30, 0, 0, 0.5f, 1}));

// Headings 170 and -175 are only 15 degrees apart across the seam. Blended without unwrapping, the
// target would land near -171.6 instead of 184.85 and the hold would see a large false error. The
// stored target may therefore pass 180.
TEST_F(ControllerLaws, HeadingTargetUnwrapsAcrossTheSeam) {
  plane->transform().setEulerAngles({0, 170, 0});
  c->auto_rudder_target = -175;
  c->type = Law::airplane_autolevel;
  c->step();
  // -175 is below 170 - 180, so it is read as 185 before the 1 % pull toward 170.
  EXPECT_NEAR(c->auto_rudder_target, 0.01f * 170 + 0.99f * 185, 1e-3);
}

// Both holds start from 0 and creep toward the present state: 10 % of heading 90 is 9, and 1 % of
// height 100 is 1. Despite its name, auto_throttle_target holds a height here.
TEST_F(ControllerLaws, HelicopterHoldsPullTenPercentAndHeightOnePercent) {
  plane->transform().setEulerAngles({0, 90, 0});
  c->type = Law::helicopter_autolevel;
  c->step();
  EXPECT_NEAR(c->auto_rudder_target, 9, 1e-4);
  EXPECT_NEAR(c->auto_throttle_target, 1, 1e-4);
}

// Starts at full throttle, where any unchecked upward correction would leave the range at once.
// The bounds are checked after every step, so a brief overshoot fails too.
TEST_F(ControllerLaws, HelicopterThrottleStaysWithinFullThrottle) {
  c->type = Law::helicopter_autolevel;
  a->inputThrottle_output = 1;
  a->inputThrottle_internal = 1;
  a->kThrottle_aft = 1;
  for (int i = 0; i < 20; ++i) {
    c->step();
    ASSERT_LE(a->inputThrottle_output, 1);
    ASSERT_GE(a->inputThrottle_output, 0);
  }
}

TEST_F(ControllerLaws, ObservingGotoChangesNoControlButLowersGearAndFlapsWhenSlow) {
  c->type = Law::airplaned_goto;
  // Commands lie in 0..1, so -7 cannot be the result of a law and proves the pivot was left alone.
  GPivot::setAnyPivot("cailerons", -7);
  a->inputThrottle_output = 0.3f;
  a->inputGears_internal_enabled = false;
  a->inputFlaps_internal_enabled = false;
  a->speed = 100;
  c->step();
  EXPECT_EQ(GPivot::getAnyPivot("cailerons"), -7);
  EXPECT_EQ(a->inputThrottle_output, 0.3f);
  EXPECT_TRUE(a->inputGears_internal_enabled);
  EXPECT_TRUE(a->inputFlaps_internal_enabled);
  // The limit is inclusive: at exactly 100 gear and flaps are lowered, and just above it they are
  // raised again.
  a->speed = 100.5f;
  c->step();
  EXPECT_FALSE(a->inputGears_internal_enabled);
  EXPECT_FALSE(a->inputFlaps_internal_enabled);
}

TEST_F(ControllerLaws, PilotedGotoReadsTheMixesBackIntoTheOutputs) {
  c->type = Law::airplanep_goto;
  targetAt(40, 0);
  a->inputAilerons_output = 0.5f;
  c->step();
  // The blended pivot value becomes the pilot's output, which is then an input to the next step's
  // blend.
  EXPECT_EQ(a->inputAilerons_output, GPivot::getAnyPivot("cailerons"));
  EXPECT_EQ(a->inputElevator_output, GPivot::getAnyPivot("celevator"));
  // Fed back, the pilot's share follows the autopilot: with the target 40 degrees right the
  // ailerons end near full right once the 1 % filter has risen.
  for (int i = 0; i < 600; ++i) c->step();
  // The aircraft never turns here, so the raw command stays at 1. After 600 steps the filter has
  // covered 1 - 0.99^600, about 0.998 of the way, and the fed-back output follows it closely.
  EXPECT_GT(a->inputAilerons_output, 0.95f);
}

TEST_F(ControllerLaws, GotoWithoutTargetOnlyUpdatesTheMeter) {
  c->target.reset();
  // The reference is cleared and the object destroyed, so neither the pointer nor the name leads
  // to a target. The engine step lets the destruction take effect before the law is tried.
  engine::Object::destroy(target);
  engine.step(0.02f);
  c->type = Law::airplane_goto;
  GPivot::setAnyPivot("cthrottle", 0.25f);
  a->inputThrottle_output = 0.25f;
  c->step();
  EXPECT_EQ(GPivot::getAnyPivot("cthrottle"), 0.25f);
  EXPECT_EQ(a->inputThrottle_output, 0.25f);
  // A level goto would have written 0.65 here and throttle 1 above; the untouched values show that
  // the law stopped before computing anything.
  EXPECT_EQ(c->auto_elevator, 0);
  EXPECT_FALSE(c->meterText().empty());
}

TEST_F(ControllerLaws, TargetStraightAboveAndVerticalFlightStayFinite) {
  c->type = Law::airplane_goto;
  target->transform().setPosition(plane->transform().position() + Vector3{0, 300, 0});
  rb->setVelocity({0, 80, 0});
  // Several steps, because the filter builds on its own last value: one NaN would stay in it for
  // good.
  for (int i = 0; i < 5; ++i) c->step();
  EXPECT_TRUE(std::isfinite(c->auto_ailerons_filtered));
  EXPECT_TRUE(std::isfinite(c->auto_elevator_filtered));
  // Straight above there is no horizontal direction: both angles read 0.
  EXPECT_EQ(c->readings().bearing, 0);
  EXPECT_EQ(c->readings().elevation, 0);
  // Target on the aircraft: no direction at all.
  target->transform().setPosition(plane->transform().position());
  // The offset to the target now has zero length, so normalising it without a check would divide
  // by zero.
  c->step();
  EXPECT_EQ(c->readings().elevation, 0);
  EXPECT_TRUE(std::isfinite(c->auto_ailerons_filtered));
}

TEST_F(ControllerLaws, FlightPathPitchReplacesEulerPitch) {
  c->type = Law::airplane_autolevel;
  // Climbing at 45 degrees with the nose level: flight-path pitch -45 -> 0.65 - 4.5 -> 0.
  rb->setVelocity({0, 50, 50});
  c->step();
  // Flight-path pitch keeps the Euler sign, where nose down is positive, so a climb reads
  // negative. Had the level nose been used instead, the elevator would be 0.65.
  EXPECT_NEAR(c->readings().pitch, -45, 1e-3);
  EXPECT_EQ(c->auto_elevator, 0);
  // At rest the Euler pitch is used: nose 10 degrees down -> 1.65 -> 1.
  rb->setVelocity({0, 0, 0});
  plane->transform().setEulerAngles({10, 0, 0});
  c->step();
  EXPECT_NEAR(c->readings().pitch, 10, 1e-3);
  EXPECT_EQ(c->auto_elevator, 1);
}

TEST_F(ControllerLaws, FastAutolevelLevelsRollAndDriftsRudderToCentre) {
  c->type = Law::airplane_fast_autolevel;
  plane->transform().setEulerAngles({0, 0, 30});
  engine::LogCapture log;
  a->inputRudder_internal = 1;
  c->step();
  // Roll limited to 15: (15 / 15) x 0.25 + 0.5.
  EXPECT_NEAR(c->auto_ailerons, 0.75f, 1e-5);
  // The rudder moves halfway to the centre in one step: 0.5 x 1 + 0.5 x 0.5 = 0.75.
  EXPECT_NEAR(a->inputRudder_internal, 0.75f, 1e-5);
  EXPECT_NEAR(c->auto_elevator, 0.75f, 1e-5);
  EXPECT_TRUE(log.contains(" // 0.75 // 15 // 30"));
}

TEST_F(ControllerLaws, TouchGotoSteersWithTheFingerOffset) {
  c->type = Law::airplane2_goto;
  engine::InputSystem& in = engine::Input::system();
  in.setScreenSize(1000, 500);
  in.setMousePosition({1000, 250});  // right edge: 1.5 x 0.5 limited to 0.12
  engine.step(0.02f);
  // The engine step that delivers the mouse position also runs the controller, so the rudder is
  // set afterwards to give the formula a known start.
  a->inputRudder_internal = 0.5f;
  c->step();
  // Rc = 0.12 x 420 = 50.4, limited to 15: (15 / 15) x 0.25 + 0.5.
  EXPECT_NEAR(c->auto_ailerons, 0.75f, 1e-5);
  // Half the old value plus half the new aim: 0.25 + 0.5 x 0.644 = 0.572. No button is pressed;
  // this law reads the position alone.
  EXPECT_NEAR(a->inputRudder_internal, 0.25f + 0.5f * (0.5f + 1.2f * 0.12f), 1e-5);
}

// A touch position and the commands it should settle at. y grows upward, so the top of the screen
// gives full elevator.
struct TouchCase {
  float x, y;  // fraction of the screen
  float elevator, ailerons;
};

class BasicTouch : public ControllerLaws, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(BasicTouch, ConvergesToTheTouchedControl) {
  const TouchCase& k = GetParam();
  c->type = Law::basic_touch_control;
  engine::InputSystem& in = engine::Input::system();
  in.setScreenSize(1280, 720);
  in.setMousePosition({k.x * 1280, k.y * 720});
  in.setMouseButton(0, true);
  engine.step(0.02f);
  // The outputs ease toward the touched values, so they are compared only after 40 steps. The
  // throttle does not ease: it is 1 while touched and 0 one step after release.
  for (int i = 0; i < 40; ++i) c->step();
  EXPECT_NEAR(a->inputElevator_output, k.elevator, 1e-4);
  EXPECT_NEAR(a->inputAilerons_output, k.ailerons, 1e-4);
  EXPECT_EQ(a->inputThrottle_output, 1);
  in.setMouseButton(0, false);
  engine.step(0.02f);
  c->step();
  EXPECT_EQ(a->inputThrottle_output, 0);
}

// The offset from the centre is doubled for the ailerons and taken four times for the elevator,
// each limited to 0.5 either way. So x 0.625 gives 0.5 + 2 x 0.125 = 0.75, and y 0.55 gives 0.5 +
// 4 x 0.05 = 0.7.
INSTANTIATE_TEST_SUITE_P(Cases, BasicTouch,
                         ::testing::Values(TouchCase{0.5f, 0.5f, 0.5f, 0.5f},
                                           TouchCase{1, 1, 1, 1}, TouchCase{0, 0, 0, 0},
                                           // A quarter up: v = 4 x 0.25 -> 0.5 (saturated).
                                           TouchCase{0.625f, 0.75f, 1, 0.75f},
                                           TouchCase{0.5f, 0.55f, 0.7f, 0.5f}));

TEST_F(ControllerLaws, ScreenWithoutSizeCountsAsCentredTouch) {
  // One zero dimension centres both axes, even though the other could still be divided.
  EXPECT_EQ(GAircraftController::touchOffset({300, 20}, {0, 720}), (engine::Vector2{0}));
  EXPECT_EQ(GAircraftController::touchOffset({300, 20}, {1280, 0}), (engine::Vector2{0}));
  EXPECT_EQ(GAircraftController::touchOffset({1280, 0}, {1280, 720}), (engine::Vector2{0.5f, -0.5f}));
}

TEST_F(ControllerLaws, TouchWithoutTargetFliesOnTheFinger) {
  c->type = Law::airplaned;
  engine::InputSystem& in = engine::Input::system();
  in.setScreenSize(1000, 1000);
  in.setMousePosition({1000, 1000});
  engine.step(0.02f);
  a->inputElevator_internal = a->inputAilerons_internal = 0.5f;
  c->step();
  // u = 2 x 0.5 limited to 0.15, v limited to 0.5.
  EXPECT_NEAR(a->inputAilerons_internal, 0.5f * 0.65f + 0.25f, 1e-5);
  // This law writes the internal values, not the outputs: ailerons 0.325 + 0.25 = 0.575, elevator
  // 0.5 + 0.25 = 0.75. The throttle stays 0 because no button is held.
  EXPECT_NEAR(a->inputElevator_internal, 0.5f * 1.0f + 0.25f, 1e-5);
  EXPECT_EQ(a->inputThrottle_output, 0);
}

TEST_F(ControllerLaws, MeterShowsTheLawsNumbers) {
  engine::GameObject* textObj = engine::GameObject::create("meter");
  auto* text = textObj->addComponent<engine::Text>();
  plane->addComponent<game::GSCameraAux>([&](game::GSCameraAux& cam) { cam.autopilotmeter = text; });
  c->type = Law::airplane_goto;
  c->step();
  // Searching backwards from position 0 can only match at the start, so this is a prefix check.
  // The 0.5 and 0.65 are the raw aileron and elevator commands of level flight.
  EXPECT_EQ(text->text.rfind("AUTOPILOT / AUTOLEVEL / this module is still in alpha state, use "
                             "with caution!: (0, 0) (0.0, 0.0, 0.0) -- 0.5, 0.65; ",
                             0),
            0u)
      << text->text;
  EXPECT_NE(text->text.find(" == 0"), std::string::npos) << text->text;
}

TEST(ControllerWithoutAircraft, RunsOnlyTheMeterAndFindsAnAircraftAddedLater) {
  aidstest::AidsEngine engine;
  engine::LogCapture log;
  engine::GameObject* g = engine::GameObject::create("empty");
  auto* c = g->addComponent<GAircraftController>();
  engine.run(3, 0.02f);
  EXPECT_EQ(c->aircraft.get(), nullptr);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);  // logged once, not every step
  EXPECT_FALSE(c->meterText().empty());
  g->addComponent<engine::Rigidbody>()->setUseGravity(false);
  auto* a = g->addComponent<GAircraft>([](GAircraft& k) {
    // With the user source the output is set by hand instead of being read from keys.
    k.inputAileronsSource = GAircraft::TAxisSource::user;
    k.inputAilerons_output = 0.4f;
  });
  // One step is enough: the controller looks for an aircraft again while it has none, then flies
  // it at once.
  engine.step(0.02f);
  EXPECT_EQ(c->aircraft.get(), a);
  EXPECT_EQ(GPivot::getAnyPivot("cailerons"), a->inputAilerons_output);
}

}  // namespace

namespace {

// Rigs on the control pivots follow the touch laws too: the pivots carry what they commanded.
TEST_F(ControllerLaws, TouchLawsPublishTheirCommandsOnThePivots) {
  engine::InputSystem& in = engine::Input::system();
  in.setScreenSize(1000, 1000);
  in.setMousePosition({900, 700});
  in.setMouseButton(0, true);
  engine.step(0.02f);
  c->type = Law::basic_touch_control;
  c->step();
  EXPECT_EQ(GPivot::getAnyPivot("cailerons"), a->inputAilerons_output);
  EXPECT_EQ(GPivot::getAnyPivot("celevator"), a->inputElevator_output);
  EXPECT_EQ(GPivot::getAnyPivot("cthrottle"), 1);
  c->type = Law::airplaned;
  c->step();
  // This law commands through the internal values, so the pivots are compared with those, whereas
  // the law before it is compared with the outputs.
  EXPECT_EQ(GPivot::getAnyPivot("cailerons"), a->inputAilerons_internal);
  EXPECT_EQ(GPivot::getAnyPivot("celevator"), a->inputElevator_internal);
  in.setMouseButton(0, false);
  engine.step(0.02f);
  c->step();
  EXPECT_EQ(GPivot::getAnyPivot("cthrottle"), 0);
}

}  // namespace
