// The control input channels, stepped one physics step at a time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/flight/FlightInput.h"
#include "game/flight/GAircraft.h"
#include "game/flight/PlatformFlightInput.h"

namespace game {
namespace {

// Feeds made-up key and axis states into an aircraft's control channels and checks the resulting
// outputs. A test fills the shared key state or the aircraft's flags, then steps() calls
// ProcessInput that many times without stepping the engine. Nothing clears the key state between
// calls, so a key left in "down" counts as pressed anew on each step until the test removes it.
// Control axes run from 0 to 1 with 0.5 as centre, while the throttle goes from -1 in reverse to 2
// with the afterburner. The last test replaces the made-up keys with the engine's own input
// system.
class FlightInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = engine::GameObject::create("plane")->addComponent<GAircraft>();
    a->globalDebugNodes = false;
    FlightInput::setSource(&keys);
  }
  void TearDown() override { FlightInput::setSource(nullptr); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) a->ProcessInput();
  }
  engine::Engine engine;
  FlightKeyState keys;
  GAircraft* a = nullptr;
};

TEST_F(FlightInputTest, AxesSettleAtTrimmedCentreScaledBySensitivity) {
  a->inputElevatorTrim = 0.2f;
  a->inputSensivity = 0.5f;
  // A source of none puts the rudder at the plain centre of 0.5.
  a->inputRudderSource = GAircraft::TAxisSource::none;
  steps(3);
  // S(T + 0.5) = (0.2) * 0.5 + 0.5 at speed 0.
  EXPECT_NEAR(a->inputElevator_output, 0.6f, 1e-6);
  EXPECT_NEAR(a->inputAilerons_output, 0.5f, 1e-6);
  EXPECT_NEAR(a->inputRudder_output, 0.5f, 1e-6);
}

// A step past the limit is dropped whole, not cut to fit. The expected value comes from repeating
// the same float additions, so it ends on the same side of 0.5 as the tested code, whichever way
// the rounding of the tenth step falls.
TEST_F(FlightInputTest, TrimStepThatWouldPassTheLimitIsRefused) {
  keys.held = {GKey::LeftShift};
  a->sPressed = true;
  float expected = 0;
  while (expected + 0.05f <= 0.5f) expected += 0.05f;
  steps(40);
  EXPECT_FLOAT_EQ(a->inputElevatorTrim, expected);
  EXPECT_LE(a->inputElevatorTrim, a->inputTrimMax);
  a->sPressed = false;
  a->wPressed = true;
  // Going from the upper to the lower limit takes about 20 steps of 0.05, so 200 leave the trim
  // resting at its lower end.
  steps(200);
  EXPECT_GE(a->inputElevatorTrim, a->inputTrimMin);
  EXPECT_LT(a->inputElevatorTrim, -0.4f);
  // The rudder trims once per key press, not per step held.
  keys.held = {GKey::LeftShift, GKey::E};
  keys.down = {GKey::E};
  steps(1);
  // The key stays held but no longer counts as newly pressed, so the ten further steps must add
  // nothing to the single 0.05.
  keys.down.clear();
  steps(10);
  EXPECT_FLOAT_EQ(a->inputRudderTrim, 0.05f);
}

TEST_F(FlightInputTest, TrimNeedsTheTrimKey) {
  a->inputElevatorSource = GAircraft::TAxisSource::keys;
  a->sPressed = true;
  steps(10);
  EXPECT_EQ(a->inputElevatorTrim, 0);
  EXPECT_GT(a->inputElevator_internal, 0.5f);  // without the key the flag moves the elevator
}

// As with the trim, a step that would pass the floor of 0.05 or the ceiling of 1 is refused.
// Leaving the key in "down" makes the 40 steps count as 40 presses.
TEST_F(FlightInputTest, SensitivityStopsAtItsFloor) {
  keys.down = {GKey::KeypadMinus};
  float expected = 1;
  while (expected - 0.05f >= 0.05f) expected -= 0.05f;
  steps(40);
  EXPECT_FLOAT_EQ(a->inputSensivity, expected);
  keys.down = {GKey::KeypadPlus};
  steps(100);
  EXPECT_LE(a->inputSensivity, 1.0f);
  // Rising in steps of 0.05 from a rounded start, the value may stop just short of 1, but by less
  // than one step.
  EXPECT_GT(a->inputSensivity, 0.95f - 1e-5f);
}

TEST_F(FlightInputTest, SensitivityShrinksWithSpeedDownToAQuarter) {
  struct C {
    float speed, expected;
  } cases[] = {{0, 1.0f}, {500, 0.5f + 0.5f * std::pow(1.000002f, -250000.0f)}, {1e4f, 0.625f}};
  for (const C& c : cases) {
    a->speed = c.speed;
    EXPECT_NEAR(a->ProcessInputSensivity(1.0f, GAircraft::TSensivityChannel::elevator), c.expected,
                1e-4)
        << c.speed;
  }
}

// The distance from the centre is stretched to 0..1, raised to the power, halved and put back on
// its own side. For 0.25 with power 2 that is 0.5 - 0.5^2 * 0.5 = 0.375, the mirror image of 0.75.
TEST_F(FlightInputTest, PowerCurveKeepsEndsAndCentre) {
  EXPECT_FLOAT_EQ(a->ProcessInputAxisPow(0, 1.25f), 0);
  EXPECT_FLOAT_EQ(a->ProcessInputAxisPow(0.5f, 1.25f), 0.5f);
  EXPECT_FLOAT_EQ(a->ProcessInputAxisPow(1, 1.25f), 1);
  EXPECT_NEAR(a->ProcessInputAxisPow(0.75f, 2), 0.625f, 1e-6);  // 0.5 + 0.5^2 * 0.5
  EXPECT_NEAR(a->ProcessInputAxisPow(0.25f, 2), 0.375f, 1e-6);
}

// A held G does not stop at one flip: the gear flag keeps changing, at least three times in 1200
// steps.
TEST_F(FlightInputTest, HeldToggleKeyCyclesTheGear) {
  keys.held = {GKey::G};
  int flips = 0;
  bool last = a->inputGears_internal_enabled;
  for (int i = 0; i < 1200; ++i) {
    a->ProcessInput();
    if (a->inputGears_internal_enabled != last) {
      ++flips;
      last = a->inputGears_internal_enabled;
    }
  }
  EXPECT_GE(flips, 3);
  keys.held.clear();
  // The held key can leave the flag either way, so it is set by hand before checking that the
  // output settles at gear down.
  a->inputGears_internal_enabled = true;
  steps(1500);
  EXPECT_GT(a->inputGears_output, 0.99f);
}

TEST_F(FlightInputTest, SourceNoneRestsGearDownAndTheOthersAtZero) {
  a->inputGearsSource = a->inputFlapsSource = a->inputBrakesSource = a->inputTrailsSource =
      GAircraft::TAxisSource::none;
  // Each output starts at the end opposite to its rest value. One step has to carry it the whole
  // way, so a source of none does not blend.
  a->inputGears_output = 0;
  a->inputFlaps_output = a->inputBrakes_output = a->inputTrails_output = 1;
  steps(1);
  EXPECT_FLOAT_EQ(a->inputGears_output, 1);
  EXPECT_FLOAT_EQ(a->inputFlaps_output, 0);
  EXPECT_FLOAT_EQ(a->inputBrakes_output, 0);
  EXPECT_FLOAT_EQ(a->inputTrails_output, 0);
}

TEST_F(FlightInputTest, BrakesFollowTheHeldKey) {
  keys.held = {GKey::B};
  steps(1);
  EXPECT_NEAR(a->inputBrakes_output, 0.05f, 1e-6);  // one blend of 0.05 toward 1
  // Each step keeps 0.95 of the gap, so after 300 steps almost nothing of it is left.
  steps(300);
  EXPECT_GT(a->inputBrakes_output, 0.99f);
}

TEST_F(FlightInputTest, AfterburnerHeadsForTwoAndReverseWinsOverIt) {
  keys.held = {GKey::Alpha5};
  steps(1);
  EXPECT_FLOAT_EQ(a->inputThrottle_internal2, 0.5f);
  // The percentage key has been released; the lever keeps its 0.5 while the output alone climbs to
  // the afterburner value.
  keys.held = {GKey::Space};
  steps(600);
  EXPECT_NEAR(a->inputThrottle_output, 2.0f, 1e-3);
  EXPECT_FLOAT_EQ(a->inputThrottle_internal, 0.5f);  // the lever is untouched
  keys.held = {GKey::Space, GKey::LeftControl};
  steps(600);
  EXPECT_NEAR(a->inputThrottle_output, -1.0f, 1e-3);
}

TEST_F(FlightInputTest, ThrottleLeverKeys) {
  keys.held = {GKey::Alpha5, GKey::Alpha0};  // the last held percentage key wins
  steps(1);
  EXPECT_FLOAT_EQ(a->inputThrottle_internal2, 1.0f);
  keys.held = {GKey::T};
  // T lowers the lever by 0.01 a step: 1.0 - 10 * 0.01 = 0.9.
  steps(10);
  EXPECT_NEAR(a->inputThrottle_internal2, 0.9f, 1e-5);
  keys.held.clear();
  a->startPressed = true;
  steps(1);
  EXPECT_FLOAT_EQ(a->inputThrottle_internal2, 1.0f);
  // The lever jumps to its new value in one step, but the output blends after it and needs time to
  // arrive.
  steps(200);
  EXPECT_NEAR(a->inputThrottle_output, 1.0f, 1e-3);
}

TEST_F(FlightInputTest, MixExpThrottleIgnoresKeysAndStart) {
  a->inputThrottleSource = GAircraft::TAxisSource::mix_exp;
  a->inputThrottle_internal2 = 0.3f;
  a->startPressed = true;
  // With another throttle source these would move the lever, Alpha0 and start to 1 and T
  // downwards; here 0.3 must survive all three.
  keys.held = {GKey::Alpha0, GKey::T};
  steps(5);
  EXPECT_FLOAT_EQ(a->inputThrottle_internal2, 0.3f);
  // J + P(0.5 + a) - 0.5 with no axis: J.
  EXPECT_FLOAT_EQ(a->inputThrottle_internal, 0.3f);
}

TEST_F(FlightInputTest, NitroShotsWaitForTheDecayAndRunOut) {
  keys.held = {GKey::Tab};
  steps(1);
  EXPECT_EQ(a->inputThrottleNitroCount, 4);
  EXPECT_FLOAT_EQ(a->kThrottle_ntr_time, 5);
  // Tab stays held throughout, yet the count must not drop again while this shot is running.
  steps(100);
  EXPECT_GT(a->kThrottle_ntr_multiplier, 2.9f);
  EXPECT_EQ(a->inputThrottleNitroCount, 4);
  // Let the shot run out; while the multiplier is above 1.01 no new shot starts.
  int guard = 0;
  while (a->kThrottle_ntr_time > 0 && guard++ < 1000) a->ProcessInput();
  // The timer has run out but the multiplier is still decaying. It is the multiplier that holds
  // back the next shot here, although Tab is down.
  steps(1);
  ASSERT_GT(a->kThrottle_ntr_multiplier, 1.01f);
  EXPECT_EQ(a->inputThrottleNitroCount, 4);
  steps(5000);  // the key stays held: the remaining shots fire one after another
  EXPECT_EQ(a->inputThrottleNitroCount, 0);
  keys.held.clear();
  // With the key released the multiplier falls back to 1. The checks after it show that an empty
  // count keeps Tab from starting the timer.
  steps(2000);
  EXPECT_FLOAT_EQ(a->kThrottle_ntr_multiplier, 1.0f);
  keys.held = {GKey::Tab};
  steps(10);
  EXPECT_EQ(a->inputThrottleNitroCount, 0);
  EXPECT_LE(a->kThrottle_ntr_time, 0);
}

TEST_F(FlightInputTest, AxisSourcesReadTheNamedAxis) {
  keys.axes["Vertical"] = 1;     // elevator is inv_axis: 0.5 - 0.5 = 0
  keys.axes["Horizontal"] = -1;  // ailerons axis: 0
  steps(1);
  EXPECT_FLOAT_EQ(a->inputElevator_output, 0);
  EXPECT_FLOAT_EQ(a->inputAilerons_output, 0);
  a->inputAileronsSource = GAircraft::TAxisSource::axis_exp;
  // Half deflection maps to 0.75. Raised to 1.25 the distance 0.5 becomes about 0.42, so the
  // output is about 0.71 instead of 0.75.
  keys.axes["Horizontal"] = 0.5f;  // P(0.75) with 1.25
  steps(1);
  EXPECT_NEAR(a->inputAilerons_output, 0.5f + std::pow(0.5f, 1.25f) * 0.5f, 1e-6);
}

TEST_F(FlightInputTest, UserSourceOnlyClamps) {
  a->inputElevatorSource = GAircraft::TAxisSource::user;
  a->inputElevator_output = 1.7f;
  a->inputThrottleSource = GAircraft::TAxisSource::user;
  a->inputThrottle_output = 0.42f;
  // The internal lever is cut to 1 but not copied to the output, which keeps the 0.42 that the
  // user wrote.
  a->inputThrottle_internal = 3;
  steps(1);
  EXPECT_FLOAT_EQ(a->inputElevator_output, 1);
  EXPECT_FLOAT_EQ(a->inputThrottle_internal, 1);
  EXPECT_FLOAT_EQ(a->inputThrottle_output, 0.42f);
}

TEST_F(FlightInputTest, CrashedAircraftGetsNoUpdatesAndZeroThrottle) {
  engine::LogCapture capture;
  a->globalDebugNodes = true;
  a->inputThrottle_output = 0.8f;
  // A non-throttle output must freeze at its last value, while the throttle output and lever go to
  // zero.
  a->inputElevator_output = 0.9f;
  a->isCrashed = true;
  keys.held = {GKey::Alpha0};
  a->sPressed = true;
  steps(3);
  EXPECT_EQ(a->inputThrottle_output, 0);
  EXPECT_EQ(a->inputThrottle_internal2, 0);
  EXPECT_FLOAT_EQ(a->inputElevator_output, 0.9f);
  EXPECT_TRUE(capture.containsExactly("crashed"));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(PlatformFlightInputTest, KeysComeFromTheEngineInputSystem) {
  engine::Engine engine;
  // Without a test source the key queries are answered by the engine's input system.
  FlightInput::setSource(nullptr);
  GAircraft* a = engine::GameObject::create("plane")->addComponent<GAircraft>();
  a->globalDebugNodes = false;
  engine::Input::system().keyDown(engine::KeyCode::Space);
  engine::Input::system().keyDown(engine::KeyCode::Equals);
  // The engine has to take a step before the keys reported above show up as held or newly pressed.
  engine.step(0.02f);
  EXPECT_TRUE(FlightInput::keyHeld(GKey::Space));
  EXPECT_TRUE(FlightInput::keyHeld(GKey::KeypadPlus));
  EXPECT_FALSE(FlightInput::keyHeld(GKey::Tab));
  // Set after the step so that the direct call starts from a known value: one press adds 0.05 and
  // gives 0.55.
  a->inputSensivity = 0.5f;
  a->ProcessInput();
  EXPECT_FLOAT_EQ(a->kThrottle_aft, 1);
  EXPECT_FLOAT_EQ(a->inputSensivity, 0.55f);  // "=" went down this frame
  EXPECT_EQ(PlatformFlightInput::toKeyCode(GKey::KeypadMinus), engine::KeyCode::Minus);
  EXPECT_EQ(PlatformFlightInput::toKeyCode(GKey::Alpha0), engine::KeyCode::Alpha0);
  EXPECT_EQ(PlatformFlightInput::toKeyCode(GKey::Return), engine::KeyCode::Return);
  engine::Input::system().keyDown(engine::KeyCode::Return);
  engine.step(0.02f);
  EXPECT_TRUE(FlightInput::keyHeld(GKey::Return));
  // Starts as None, so the comparison below shows that the lookup really wrote the key.
  GKey parsed = GKey::None;
  EXPECT_TRUE(engine::enumFromName("Return", parsed));  // scene files name it
  EXPECT_EQ(parsed, GKey::Return);
}

}  // namespace
}  // namespace game
