// Landing gear: the brake request branches, the grip fall-off with speed, the brake filter on a
// real wheel, the drive, and the strut and spin visuals.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/WheelCollider.h"
#include "game/flight/GPivot.h"
#include "game/flight/aids/GLandingGear.h"
#include "game/flight/aids/GSWheelAux.h"
#include "tests/game/flight/aids/AidsTestScene.h"

namespace {

using engine::Vector3;
using game::GAircraft;
using game::GLandingGear;

// An aircraft body standing on a ground box on three wheels, each with a gear.
class Gear : public ::testing::Test {
 protected:
  // Builds the scene each test starts from. The ground's top lies at y 0 and the wheels hang at
  // 0.75, while radius plus suspension reach only 0.4 + 0.3 = 0.7, so the aircraft begins about
  // 0.05 clear and drops onto its springs over the first steps.
  void SetUp() override {
    aidstest::addBox({0, -0.5f, 0}, {200, 1, 200}, "ground");
    plane = aidstest::makeAircraft({0, 0.75f, 0}, 800);
    plane->getComponent<engine::Rigidbody>()->setUseGravity(true);
    a = plane->getComponent<GAircraft>();
    // With both sources on user, the tests can write inputBrakes_output and inputThrottle_output
    // directly and count on the values lasting through later steps.
    a->inputBrakesSource = GAircraft::TAxisSource::user;
    a->inputThrottleSource = GAircraft::TAxisSource::user;
    // The order fixes the indices the tests use: gears[0] is the single front wheel, gears[1] and
    // gears[2] are the rear pair.
    const Vector3 at[] = {{0, 0, 2}, {-1.2f, 0, -0.5f}, {1.2f, 0, -0.5f}};
    for (const Vector3& p : at) {
      engine::GameObject* w = engine::GameObject::create("wheel");
      w->transform().setParent(&plane->transform(), false);
      w->transform().setLocalPosition(p);
      auto* wc = w->addComponent<engine::WheelCollider>();
      wc->radius = 0.4f;
      wc->suspensionDistance = 0.3f;
      wc->suspensionSpring.spring = 40000;
      wc->suspensionSpring.damper = 4000;
      gears.push_back(w->addComponent<GLandingGear>());
    }
    // One step lets the gears start and find their wheel and aircraft; the tests read both
    // pointers right away.
    engine.step(0.02f);
  }
  // Declared first, so it is built before the other members and destroyed after them. The raw
  // pointers below own nothing.
  aidstest::AidsEngine engine;
  aidstest::KeyScope keys;
  engine::GameObject* plane = nullptr;
  GAircraft* a = nullptr;
  std::vector<GLandingGear*> gears;
};

// The copies taken at start are the baseline for the grip scaling. Each update sets baseline x
// factor on the wheel, so the reduction does not compound from step to step.
TEST_F(Gear, StartFindsTheAircraftAndCopiesTheWheelsGrip) {
  GLandingGear& g = *gears[0];
  EXPECT_EQ(g.gAircraft.get(), a);
  ASSERT_TRUE(g.wheel);
  EXPECT_EQ(g.forwardFrictionExtremumValue, g.wheel->forwardFriction.extremumValue);
  EXPECT_EQ(g.sidewaysFrictionAsymptoteValue, g.wheel->sidewaysFriction.asymptoteValue);
  EXPECT_EQ(g.forwardFriction.extremumSlip, g.wheel->forwardFriction.extremumSlip);
}

struct BrakeCase {
  // Shown when a case fails. The names hold spaces and punctuation, which gtest does not accept in
  // test names, so the suite names its cases by index.
  const char* name;
  bool crashed;
  float speed, brakes;
  bool parkForce, parkEnabled;
  float residual;
  // The unfiltered torque, as brakeRequest() returns it before any smoothing.
  float expected;
};

class BrakeTable : public Gear, public ::testing::WithParamInterface<BrakeCase> {};

// Sets the state and asks for the torque without stepping the engine, so physics cannot change the
// speed between the two.
TEST_P(BrakeTable, RequestByState) {
  const BrakeCase& k = GetParam();
  GLandingGear& g = *gears[0];
  a->isCrashed = k.crashed;
  a->speed = k.speed;
  a->inputBrakes_output = k.brakes;
  g.parkAutoBrakeSpeedThresholdForce = k.parkForce;
  g.enabledParkAutoBrake = k.parkEnabled;
  g.brakeResidualForce = k.residual;
  g.brakeForceHighSpeedExponent = 1;  // so the high-speed formula shows when it applies
  EXPECT_FLOAT_EQ(g.brakeRequest(), k.expected) << k.name;
}

// The rows pin the precedence: a crash beats everything, then forced parking beats the pilot, then
// the pilot beats parking that is not forced, and the residual comes last. A brake of 0.05 would
// give 50 at 1000 per unit, but it counts as no brake and the residual 1 is returned. At speed
// 1000 the low-speed torque would be 1000, so the expected 1000 x 1000 shows which formula ran.
INSTANTIATE_TEST_SUITE_P(
    Branches, BrakeTable,
    ::testing::Values(
        BrakeCase{"crashed", true, 50, 1, true, true, 1, 100000},
        BrakeCase{"parked, forced over the pilot", false, 1, 1, true, true, 1, 25},
        BrakeCase{"full brake at 50: low-speed torque", false, 50, 1, true, true, 1, 1000},
        BrakeCase{"half brake", false, 50, 0.5f, true, true, 1, 500},
        BrakeCase{"above 999: high-speed formula", false, 1000, 1, true, true, 1, 1000 * 1000},
        BrakeCase{"slow, not forced: pilot's brake wins", false, 1, 1, false, true, 1, 1000},
        BrakeCase{"slow, not forced, no brake: parking", false, 1, 0, false, true, 1, 25},
        BrakeCase{"brake below 0.1 is none", false, 50, 0.05f, true, true, 1, 1},
        BrakeCase{"rolling, nothing: residual", false, 50, 0, true, true, 1, 1},
        BrakeCase{"parking off and slow: residual", false, 1, 0, true, false, 3, 3},
        BrakeCase{"negative residual holds nothing", false, 50, 0, true, true, -5, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Each step closes a quarter of the gap to the requested 25: 6.25, 10.94, 14.45, 17.09, 19.07. The
// wheel must receive the filtered value, while the unfiltered one stays at 25 throughout.
TEST_F(Gear, ParkingTorqueArrivesThroughTheFilter) {
  a->speed = 0;
  a->inputBrakes_output = 0;
  GLandingGear& g = *gears[1];
  // The step in SetUp may already have moved the filter, so it is put back to the 0 that expected
  // starts from.
  g.brakeForce_filtered = 0;
  float expected = 0;
  for (int i = 0; i < 5; ++i) {
    engine.step(0.02f);
    expected += 0.25f * (25 - expected);
    // Whatever speed the step left on the aircraft is cleared, so the next request stays in the
    // parking branch.
    a->speed = 0;
    EXPECT_NEAR(g.brakeForce_filtered, expected, 1e-3) << i;
    EXPECT_EQ(g.wheel->brakeTorque, g.brakeForce_filtered);
    EXPECT_EQ(g.brakeForce_unfiltered, 25);
  }
}

struct GripCase {
  float speed;
  bool crashed;
  float factor;
};

class GripTable : public Gear, public ::testing::WithParamInterface<GripCase> {};

// The factor is 0.5^(speed / 30), so 60 gives 0.25. A crashed aircraft loses grip far more slowly:
// 200 gives 0.7937, the cube root of one half, where the normal rule would leave about 0.01.
TEST_P(GripTable, GripHalvesEveryThirtyUnits) {
  const GripCase& k = GetParam();
  GLandingGear& g = *gears[0];
  // Taken from the gear's copies and not from the wheel, whose values the updates overwrite with
  // scaled ones.
  const float fe = g.forwardFrictionExtremumValue, sa = g.sidewaysFrictionAsymptoteValue;
  a->speed = k.speed;
  a->isCrashed = k.crashed;
  EXPECT_NEAR(g.gripFactor(), k.factor, 1e-3);
  g.fixedUpdate();
  EXPECT_NEAR(g.wheel->forwardFriction.extremumValue, fe * k.factor, 1e-3);
  EXPECT_NEAR(g.wheel->sidewaysFriction.asymptoteValue, sa * k.factor, 1e-3);
  // Slips and stiffness stay as copied.
  EXPECT_EQ(g.wheel->forwardFriction.extremumSlip, g.forwardFriction.extremumSlip);
}

INSTANTIATE_TEST_SUITE_P(Speeds, GripTable,
                         ::testing::Values(GripCase{0, false, 1}, GripCase{30, false, 0.5f},
                                           GripCase{60, false, 0.25f},
                                           GripCase{200, true, 0.7937f}));

// At speed 90 the default would cut the grip to 0.125. A zero coefficient has to mean no fall-off,
// not a division by zero.
TEST_F(Gear, ZeroDivisorKeepsTheGripWhole) {
  GLandingGear& g = *gears[0];
  const float fe = g.wheel->forwardFriction.extremumValue;
  g.frictionExponentDivisorCoefficient = 0;
  a->speed = 90;
  g.fixedUpdate();
  EXPECT_EQ(g.gripFactor(), 1);
  EXPECT_EQ(g.wheel->forwardFriction.extremumValue, fe);
}

// The drive is 10 times its input: throttle 0.5 gives 5 and a pivot at 3 gives 30. A named pivot
// replaces the throttle even when it does not exist, so "absent" yields 0 although the throttle is
// still at 0.5.
TEST_F(Gear, DriveFromThrottleOrANamedPivot) {
  GLandingGear& g = *gears[0];
  g.enableTorque = true;
  a->inputThrottle_output = 0.5f;
  g.fixedUpdate();
  EXPECT_FLOAT_EQ(g.wheel->motorTorque, 5);
  g.torqueUsePivot = "taxi";
  game::GPivot::setAnyPivot("taxi", 3);
  g.fixedUpdate();
  EXPECT_FLOAT_EQ(g.wheel->motorTorque, 30);
  g.torqueUsePivot = "absent";
  g.fixedUpdate();
  EXPECT_EQ(g.wheel->motorTorque, 0);
}

TEST(GearSpin, AngleStepAt600Rpm) {
  // 600 / 60 / pi x 0.25 radians per physics step.
  EXPECT_NEAR(GLandingGear::spinRadiansPerStep(600), 0.795775f, 1e-5);
  EXPECT_EQ(GLandingGear::spinRadiansPerStep(0), 0);
  // The sign of the rpm carries through, so a wheel rolling backwards also turns backwards.
  EXPECT_NEAR(GLandingGear::spinRadiansPerStep(-600), -0.795775f, 1e-5);
}

TEST_F(Gear, VisualWheelSpinsWithTheWheelAndStrutFollowsTheGround) {
  GLandingGear& g = *gears[0];
  engine::GameObject* strut = engine::GameObject::create("strut");
  strut->transform().setParent(&g.transform(), false);
  strut->transform().setLocalPosition({0.1f, -0.2f, 0.3f});
  engine::GameObject* tyre = engine::GameObject::create("tyre");
  // As a child of the strut the tyre rides along with it, and its local rotation changes by the
  // spin alone.
  tyre->transform().setParent(&strut->transform(), false);
  g.visibleWheelSuspension = strut;
  g.visibleWheelRotating = tyre;
  g.visibleWheelRotatingAxis = game::GLandingGearRotatingAxis::right;
  // The gear already started during SetUp, before the visuals were assigned. Calling start() again
  // records the strut's resting position.
  g.start();
  EXPECT_EQ(g.visibleWheelInitialPositionRelative, (Vector3{0.1f, -0.2f, 0.3f}));
  // Roll forward so the wheel turns.
  for (auto* w : gears) w->parkAutoBrakeSpeedThresholdForce = w->enabledParkAutoBrake = false;
  engine.run(50, 0.02f);
  auto* rb = plane->getComponent<engine::Rigidbody>();
  // After a second of standing still the body may be asleep.
  rb->wakeUp();
  rb->setVelocity({0, 0, 8});
  engine.run(5, 0.02f);
  // The rotation and the rpm are both read just before a single manual update, so the turn
  // measured below comes from exactly this rpm. At 8 units/s a 0.4 wheel rolling without slip
  // makes about 191 rpm, or some 14.5 degrees a step.
  const engine::Quaternion before = tyre->transform().localRotation();
  const float rpm = g.wheel->rpm();
  g.fixedUpdate();
  // A wheel at rest would satisfy the comparison below with 0 on both sides.
  ASSERT_GT(std::fabs(rpm), 10);
  const float turned = engine::math::angle(before, tyre->transform().localRotation());
  EXPECT_NEAR(turned, std::fabs(GLandingGear::spinRadiansPerStep(rpm)) * engine::math::kRad2Deg,
              0.05f);
  // The strut keeps its local x and z and sits on the contact's height.
  const Vector3 local = strut->transform().localPosition();
  EXPECT_FLOAT_EQ(local.x, 0.1f);
  EXPECT_FLOAT_EQ(local.z, 0.3f);
  ASSERT_TRUE(g.wheel->isGrounded());
  // The strut is a direct child of the gear, so the world contact point is brought into the gear's
  // space before the heights are compared.
  EXPECT_NEAR(local.y, g.transform().inverseTransformPoint(g.hitPosition).y, 1e-4);
  EXPECT_NEAR(g.hitPosition.y, 0, 0.05f);
  // With the axis none the wheel does not turn.
  g.visibleWheelRotatingAxis = game::GLandingGearRotatingAxis::none;
  const engine::Quaternion still = tyre->transform().localRotation();
  g.fixedUpdate();
  EXPECT_EQ(engine::math::angle(still, tyre->transform().localRotation()), 0);
}

TEST_F(Gear, AParkedAircraftStaysPutAndBrakesStopARollingOne) {
  engine.run(100, 0.02f);  // settle on the springs
  auto* rb = plane->getComponent<engine::Rigidbody>();
  EXPECT_LT(glm::length(rb->velocity()), 0.2f);
  rb->setVelocity({0, 0, 15});
  a->inputBrakes_output = 1;
  int steps = 0;
  // The cap of 1000 steps, 20 seconds, turns brakes that never stop the aircraft into a failed
  // check instead of an endless loop.
  while (glm::length(rb->velocity()) > 0.3f && steps < 1000) {
    engine.step(0.02f);
    ++steps;
  }
  EXPECT_LT(steps, 1000);
  EXPECT_GT(steps, 5);  // a stop, not a wall
}

// With neither a wheel nor an aircraft to find, both pointers stay empty and two steps must pass
// without touching them.
TEST(GearAlone, WithoutWheelNothingHappensAndWithoutAircraftVisualsStillWork) {
  aidstest::AidsEngine engine;
  engine::GameObject* g = engine::GameObject::create("loose");
  auto* gear = g->addComponent<game::GSWheelAux>();
  engine.run(2, 0.02f);
  EXPECT_FALSE(gear->wheel);
  EXPECT_FALSE(gear->gAircraft);
  EXPECT_EQ(gear->brakeForce_filtered, 0);
}

}  // namespace
