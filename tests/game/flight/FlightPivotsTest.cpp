// Gauges, pivots, the shared registry and the trail rings.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/visual/LineRenderer.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GPivot.h"
#include "game/flight/GTrail.h"
#include "game/flight/GWindBasic.h"

namespace game {
namespace {

// Drives the aircraft's gauges, pivots and trails without stepping the engine. addPivot() creates
// a pivot under the aircraft and enters it in the aircraft's list directly; a test then sets
// inputs or registry values and calls ProcessPivots, which computes the gauges, turns the pivots
// and publishes the angle of a pivot under its id. The trail fixture builds on this one: it moves
// the aircraft one unit per step, calls ProcessTrails and reads the drawn line. Registry values
// belong to the running engine, so an engine has to exist first.
class FlightPivots : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::GameObject::create("plane");
    a = root->addComponent<GAircraft>();
    a->globalDebugNodes = false;
  }
  GPivot* addPivot(const char* name) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->transform().setParent(&root->transform(), false);
    GPivot* p = g->addComponent<GPivot>();
    a->surfacepivots.push_back(p);
    // The aircraft keeps the count next to the list, so both have to change together.
    a->surfacepivots_count = static_cast<int>(a->surfacepivots.size());
    return p;
  }
  engine::Engine engine;
  engine::GameObject* root = nullptr;
  GAircraft* a = nullptr;
};

// Setting an existing name overwrites it. A missing name reads 0, so only the result of a delete
// tells a stored 0 from no entry.
TEST(PivotRegistry, SetGetDelete) {
  engine::Engine engine;
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("flap"), 0);
  EXPECT_TRUE(GPivot::setAnyPivot("flap", 3));
  EXPECT_TRUE(GPivot::setAnyPivot("flap", 4));
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("flap"), 4);
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("Flap"), 0);  // exact, case-sensitive names
  EXPECT_TRUE(GPivot::delAnyPivot("flap"));
  EXPECT_FALSE(GPivot::delAnyPivot("flap"));
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("flap"), 0);
}

// The angle is min + value * (max - min): 0.5 gives -25 + 0.5 * 50 = 0, and 1 gives 25.
TEST_F(FlightPivots, RudderPivotSweepsBetweenItsAngles) {
  GPivot* p = addPivot("rudder");
  p->id = "rudder1";
  p->ch1Source = GPivot::TAxisSource::rudder;
  p->ch1PivotAngleWhenMin = -25;
  p->ch1PivotAngleWhenMax = 25;
  p->rotationPivotAxis = GPivot::TAxisOrientation::up;
  struct C {
    float rudder, angle;
  } cases[] = {{0.5f, 0}, {1, 25}, {0, -25}};
  for (const C& c : cases) {
    a->inputRudder_output = c.rudder;
    a->ProcessPivots();
    EXPECT_NEAR(p->localEulerAngles.y, c.angle, 1e-4) << c.rudder;
    EXPECT_NEAR(GPivot::getAnyPivot("rudder1"), c.angle, 1e-4);
  }
  a->inputRudder_output = 1;
  a->ProcessPivots();
  // The same 25 degrees must reach the transform; the w of a rotation quaternion is the cosine of
  // half the angle.
  EXPECT_NEAR(p->transform().localRotation().w, std::cos(12.5f * engine::math::kDeg2Rad), 1e-4);
}

TEST_F(FlightPivots, LimitsClampTheSumOfTheChannels) {
  GPivot* p = addPivot("flap");
  p->ch1Source = GPivot::TAxisSource::flapsdown;
  p->ch1PivotAngleWhenMax = 30;
  // A dummy source reads 0, so this channel adds its minimum of 20 as a constant.
  p->ch2Source = GPivot::TAxisSource::dummy;
  p->ch2PivotAngleWhenMin = 20;
  p->limitMax = 40;
  p->rotationAroundUpOffset = 5;
  a->inputFlaps_output = 0.5f;
  a->ProcessPivots();
  EXPECT_FLOAT_EQ(p->localEulerAngles.x, 35);  // 15 + 20 under the limit
  a->inputFlaps_output = 1;
  a->ProcessPivots();
  // 30 + 20 = 50 is cut to 40 after summing. The offset of 5 sits on another axis and is not
  // touched by the limit.
  EXPECT_FLOAT_EQ(p->localEulerAngles.x, 40);
  EXPECT_FLOAT_EQ(p->localEulerAngles.y, 5);
}

// The spinner keeps equal minimum and maximum angles, so its registry value counts turns. The
// sweeper's angles differ, so its value is a share of the range between them.
TEST_F(FlightPivots, AnySourceSpinsWhenMinEqualsMaxAndSweepsOtherwise) {
  GPivot* spinner = addPivot("prop");
  spinner->ch1Source = GPivot::TAxisSource::any;
  spinner->ch1SourceName = "engine";
  spinner->ch1PivotTurnsPerUnit = 0.5f;
  spinner->rotationPivotAxis = GPivot::TAxisOrientation::forward;
  GPivot* sweeper = addPivot("lever");
  sweeper->ch1Source = GPivot::TAxisSource::any;
  sweeper->ch1SourceName = "lever";
  sweeper->ch1PivotAngleWhenMin = 10;
  sweeper->ch1PivotAngleWhenMax = 50;
  GPivot::setAnyPivot("engine", 2);
  GPivot::setAnyPivot("lever", 0.25f);
  a->ProcessPivots();
  EXPECT_FLOAT_EQ(spinner->localEulerAngles.z, 360);  // (2 - 0) * 360 * 0.5
  EXPECT_FLOAT_EQ(sweeper->localEulerAngles.x, 20);   // 10 + 0.25 * 40
}

TEST_F(FlightPivots, PivotsWithTheSameIdOverwriteEachOther) {
  GPivot* first = addPivot("a");
  first->ch1Source = GPivot::TAxisSource::dummy;
  first->ch1PivotAngleWhenMin = 1;
  GPivot* second = addPivot("b");
  second->ch1Source = GPivot::TAxisSource::dummy;
  second->ch1PivotAngleWhenMin = 2;
  first->id = second->id = "same";
  a->ProcessPivots();
  // Pivots are processed in list order, so the one added later leaves its value in the registry.
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("same"), 2);
}

TEST_F(FlightPivots, SpeedDecaysAndHeadingRepeatsEveryHalfTurn) {
  a->speed = 10;
  // With the last position equal to the current one the measured speed is 0, and one step closes
  // 5% of the gap: 10 * 0.95 = 9.5.
  a->speed_lastPosition = root->transform().position();
  a->ProcessPivots();
  EXPECT_NEAR(a->speed, 9.5f, 1e-5);
  struct C {
    float yaw, heading;
  } cases[] = {{0, 0}, {45, 45}, {225, 45}, {-30, -30}, {90, 90}};
  for (const C& c : cases) {
    root->transform().setEulerAngles({0, c.yaw, 0});
    a->ProcessPivots();
    EXPECT_NEAR(std::fabs(a->gaugesHeading_output), std::fabs(c.heading), 1e-2) << c.yaw;
    // 90 and -90 are the same heading on a half-turn scale, so there only the size is checked.
    // Elsewhere the sign counts too: 225 - 180 = 45.
    if (c.yaw != 90) {
      EXPECT_NEAR(a->gaugesHeading_output, c.heading, 1e-2) << c.yaw;
    }
  }
}

TEST_F(FlightPivots, GaugesFromPositionVelocityAndShaft) {
  root->transform().setPosition({0, 100, 0});
  a->height = 20;
  // The altimeter will read 100 + 20 = 120, one unit above this last value.
  a->gaugesVario_lastValue = 119;
  a->gaugesShaft_output = 720;  // two turns since the last step
  a->bodyVelocity = {0, 3, 4};
  a->ProcessPivots();
  EXPECT_FLOAT_EQ(a->gaugesAltimeter_output, 120);
  EXPECT_NEAR(a->gaugesVario_output, 50, 1e-3);  // 1 unit in 0.02 s
  // Two turns in 0.02 s are 6000 rpm, and the factor 0.25 makes 1500.
  EXPECT_NEAR(a->gaugesRpm_output, 720.0f / 360 / 0.02f * 60 * 0.25f, 1e-2);
  EXPECT_FLOAT_EQ(a->gaugesAirspeed_output, 5);
  // The change of the vertical body velocity from 0 to 3. The second call sees no change and reads
  // 0 again.
  EXPECT_FLOAT_EQ(a->gaugesGs_output, 3);  // per step, not per second
  a->ProcessPivots();
  EXPECT_FLOAT_EQ(a->gaugesRpm_output, 0);
  EXPECT_FLOAT_EQ(a->gaugesGs_output, 0);
}

// An empty first name falls back to the last argument, but an empty last argument gives 0 even
// when the first name is known. A name that is no built-in axis is looked up in the registry.
TEST_F(FlightPivots, NamedAxisValues) {
  a->inputRudder_output = 0.7f;
  a->gaugesHeading_output = 12;
  GPivot::setAnyPivot("custom", 5);
  EXPECT_FLOAT_EQ(GPivot::toTAxisValue("rudder", *a, "x"), 0.7f);
  EXPECT_FLOAT_EQ(GPivot::toTAxisValue("", *a, "heading"), 12);
  EXPECT_FLOAT_EQ(GPivot::toTAxisValue("rudder", *a, ""), 0);
  EXPECT_FLOAT_EQ(GPivot::toTAxisValue("custom", *a, "x"), 5);
  EXPECT_FLOAT_EQ(GPivot::toTAxisValue("dummy", *a, "x"), 0);
}

// Adds one smoke trail with its line to the aircraft's list by hand and switches the trail input
// on, so emission starts with the first step.
class FlightTrails : public FlightPivots {
 protected:
  void SetUp() override {
    FlightPivots::SetUp();
    engine::GameObject* g = engine::GameObject::create("smoke");
    g->transform().setParent(&root->transform(), false);
    trail = g->addComponent<GTrail>();
    line = g->addComponent<engine::LineRenderer>();
    trail->lineStrip = line;
    a->surfacetrails.push_back(trail);
    a->surfacetrails_count = 1;
    a->inputTrails_output = 1;
  }
  void fly(int n) {
    for (int i = 0; i < n; ++i) {
      root->transform().translate({0, 0, 1});
      a->ProcessTrails();
    }
  }
  GTrail* trail = nullptr;
  engine::LineRenderer* line = nullptr;
};

// Steps 1, 4 and 7 advance to a new slot, and the steps between them move the newest slot along
// with the aircraft. That slot is still changing, so the line leaves it out.
TEST_F(FlightTrails, AdvancesEveryThirdStepAndDrawsTheRunWithoutItsNewestSlot) {
  fly(1);
  EXPECT_EQ(trail->linePoint, 1);
  EXPECT_EQ(line->positionCount(), 0);  // one point is no line
  fly(3);                               // steps 2, 3 re-write slot 1; step 4 advances
  EXPECT_EQ(trail->linePoint, 2);
  EXPECT_EQ(line->positionCount(), 1);
  EXPECT_FLOAT_EQ(line->getPosition(0).z, 3);  // slot 1 as last written at step 3
  fly(3);
  EXPECT_EQ(trail->linePoint, 3);
  EXPECT_EQ(line->positionCount(), 2);
}

TEST_F(FlightTrails, StoppedTrailKeepsDriftingFromItsNewestPoint) {
  fly(7);  // slots 1, 2, 3 enabled
  a->inputTrails_output = 0;
  fly(1);  // not an advance step: slot 3 is re-written as off
  ASSERT_FALSE(trail->linePointsEnabled[3]);
  // Slots 1 and 2 are still on, and the newer of them is left out, so one point remains.
  EXPECT_EQ(line->positionCount(), 1);
  const float z = line->getPosition(0).z;
  a->addTrails({1, 0, 0});
  fly(1);
  EXPECT_EQ(line->positionCount(), 1);
  EXPECT_FLOAT_EQ(line->getPosition(0).z, z);
  EXPECT_FLOAT_EQ(line->getPosition(0).x, 1);  // drifted by the added offset
  trail->trailEnabled = false;
  a->inputTrails_output = 1;
  // Step 10 advances again. The trail's own switch has to win over the input, so the new slot is
  // written as off.
  fly(1);
  EXPECT_FALSE(trail->linePointsEnabled[static_cast<size_t>(trail->linePoint)]);
}

TEST_F(FlightTrails, NoEmissionAboveTheHeightThreshold) {
  trail->heightThreshold = 50;
  root->transform().setPosition({0, 60, 0});
  fly(10);
  EXPECT_EQ(line->positionCount(), 0);
  // Being above the threshold stops the emission itself, so no slot may be on, not merely undrawn.
  for (bool on : trail->linePointsEnabled) EXPECT_FALSE(on);
}

TEST_F(FlightTrails, RingWrapsAfterThreeHundredSlots) {
  // Advances fall on steps 1, 4, ... 901, which makes 301. The last one wraps from slot 0 to slot
  // 1, and of the 300 filled slots the newest is not drawn.
  fly(3 * 300 + 1);
  EXPECT_EQ(trail->linePoint, 1);
  EXPECT_EQ(line->positionCount(), 299);
}

}  // namespace
}  // namespace game
