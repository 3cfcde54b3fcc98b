/*
 * Drives a simulated car over flat and tilted ground, checking what its wheels report and how its
 * body moves, then samples the friction curve without any simulation. Most tests start from the
 * fixture's car after it has settled, set motor, brake or steering, advance the engine, and read
 * speed, spin and ground hits. Tests that need another slope, grip or force height build their own
 * engine and car, and must pass that engine to simulate.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

using engine::Vector3;

namespace {

class WheelColliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phystest::addGround(0.0f, {2000, 1, 2000});
    // Placed 0.15 above the resting height of 0.65 that the first test expects, so the springs
    // absorb a small drop before anything is measured.
    car = phystest::addCar({0, 0.8f, 0});
    phystest::simulate(engine, 2.0f);  // settle on the springs
  }
  engine::Engine engine;
  phystest::Car car;
};

TEST_F(WheelColliderTest, ParkedCarRestsOnItsSpringsAtTheTargetCompression) {
  for (auto* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    engine::WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    // An equal share of the weight: 1000 * 9.81 / 4 = 2452.5 N, with about 6 % of tolerance.
    EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 150.0f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    Vector3 pos;
    engine::Quaternion rot;
    w->getWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.02f);  // the wheel's centre one radius above the ground
  }
  // Half of the 0.2 travel used: the root sits at 0.2 + 0.1 + 0.35 above the ground.
  EXPECT_NEAR(car.root->transform().position().y, 0.65f, 0.02f);
  const Vector3 start = car.root->transform().position();
  phystest::simulate(engine, 3.0f);
  EXPECT_LT(glm::length(car.root->transform().position() - start), 0.01f);
}

TEST_F(WheelColliderTest, MotorTorqueAccelerates) {
  car.setMotor(400);
  phystest::simulate(engine, 3.0f);
  EXPECT_GT(car.forwardSpeed(), 5.0f);
  EXPECT_GT(car.root->transform().position().z, 5.0f);
  EXPECT_NEAR(car.root->transform().position().x, 0.0f, 0.1f);
  // At the 0.35 wheel radius, 100 rpm is a rim speed of about 3.7 m/s, below the 5 m/s already
  // required of the body.
  EXPECT_GT(car.wheels[0]->rpm(), 100.0f);
  engine::WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->getGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0.0f);
}

TEST_F(WheelColliderTest, BrakesStopTheCarSoonerThanCoasting) {
  car.setMotor(600);
  phystest::simulate(engine, 2.0f);
  const float speed = car.forwardSpeed();
  ASSERT_GT(speed, 8.0f);
  car.setMotor(0);
  phystest::simulate(engine, 1.0f);
  // One second of coasting is the control for the equally long second of braking, so the two
  // losses of speed compare directly.
  const float coasting = car.forwardSpeed();
  car.setBrake(1500);
  phystest::simulate(engine, 1.0f);
  const float braked = car.forwardSpeed();
  EXPECT_GT(coasting, speed - 1.0f);
  EXPECT_LT(braked, coasting - 4.0f);
  phystest::simulate(engine, 4.0f);
  EXPECT_NEAR(car.forwardSpeed(), 0.0f, 0.05f);
}

TEST_F(WheelColliderTest, SteeringTurnsTheCarTowardsTheSteeredSide) {
  car.setMotor(300);
  phystest::simulate(engine, 2.0f);
  car.setSteer(20);
  phystest::simulate(engine, 2.0f);
  // The car set off along +Z, so an x of 0.3 in its heading means it has turned by about 17
  // degrees.
  const Vector3 fwd = car.root->transform().forward();
  EXPECT_GT(fwd.x, 0.3f);  // turned right, towards +X
  EXPECT_GT(car.root->transform().position().x, 0.5f);
  EXPECT_GT(car.body->angularVelocity().y, 0.1f);
  EXPECT_NEAR(car.root->transform().up().y, 1.0f, 0.05f);  // still on its wheels
}

TEST_F(WheelColliderTest, LessGripLessAcceleration) {
  // Distance covered in 2 s from rest with the friction curves scaled down.
  const float stiffness[] = {1.0f, 0.3f, 0.1f};
  float distance[3];
  // Each stiffness gets a fresh engine and car, so no speed or position carries over. Both curves
  // are scaled before the first step, and the car settles for 1 s before its start position is
  // read.
  for (int i = 0; i < 3; ++i) {
    engine::Engine e;
    phystest::addGround(0.0f, {2000, 1, 2000});
    phystest::Car c = phystest::addCar({0, 0.8f, 0});
    for (auto* w : c.wheels) {
      w->forwardFriction.stiffness = stiffness[i];
      w->sidewaysFriction.stiffness = stiffness[i];
    }
    phystest::simulate(e, 1.0f);
    const float z0 = c.root->transform().position().z;
    c.setMotor(1500);
    phystest::simulate(e, 2.0f);
    distance[i] = c.root->transform().position().z - z0;
    engine::WheelHit hit;
    ASSERT_TRUE(c.wheels[2]->getGroundHit(hit));
    // Only the weakest grip is required to have slipped as far as the flat end of the curve.
    if (i == 2) {
      EXPECT_GE(hit.forwardSlip, c.wheels[2]->forwardFriction.asymptoteSlip);
    }
  }
  EXPECT_GT(distance[0], distance[1] + 1.0f);
  EXPECT_GT(distance[1], distance[2] + 0.5f);
  EXPECT_GT(distance[2], 0.1f);
}

TEST_F(WheelColliderTest, ParkedCarFallsAsleepAndTheMotorWakesIt) {
  phystest::simulate(engine, 4.0f);
  EXPECT_TRUE(car.body->isSleeping());
  EXPECT_TRUE(car.wheels[0]->isGrounded());
  // Nothing wakes the body explicitly: applying the torque has to be enough.
  car.setMotor(400);
  phystest::simulate(engine, 1.0f);
  EXPECT_FALSE(car.body->isSleeping());
  EXPECT_GT(car.forwardSpeed(), 1.0f);
}

TEST_F(WheelColliderTest, WheelsInTheAirAreNotGrounded) {
  car.root->transform().setPosition({0, 20, 0});
  // One step has to be enough to drop the old ground contact, and the car barely falls in that
  // time.
  engine.step(phystest::kStep);
  for (auto* w : car.wheels) {
    EXPECT_FALSE(w->isGrounded());
    engine::WheelHit hit;
    EXPECT_FALSE(w->getGroundHit(hit));
  }
}

// Rim speed of a wheel from its spin, m/s.
float rimSpeed(const engine::WheelCollider& w) {
  // Turns per second times the circumference: with a radius of 0.35, 60 rpm gives about 2.2 m/s.
  // The sign of the spin is kept.
  return w.rpm() * 2.0f * engine::math::kPi / 60.0f * w.radius;
}

TEST_F(WheelColliderTest, ModerateTorqueRollsTheWheelsWithTheCar) {
  car.setMotor(150);
  phystest::simulate(engine, 2.0f);
  ASSERT_GT(car.forwardSpeed(), 3.0f);
  for (auto* w : car.wheels)
    EXPECT_NEAR(rimSpeed(*w), car.forwardSpeed(), 0.1f * car.forwardSpeed());
}

TEST_F(WheelColliderTest, TorqueBeyondTheGripSpinsTheWheels) {
  // About 860 N m of grip per wheel against 3000 N m of motor: the wheels spin up and slip.
  car.setMotor(3000);
  // The grip figure is the 2452.5 N wheel load times the 0.35 radius, about 858 N m.
  phystest::simulate(engine, 0.5f);
  const float v = car.forwardSpeed();
  ASSERT_GT(v, 0.5f);
  for (auto* w : car.wheels) {
    EXPECT_GT(rimSpeed(*w), 3.0f * v);
    engine::WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, w->forwardFriction.asymptoteSlip);
  }
}

TEST_F(WheelColliderTest, AHardBrakeLocksTheWheelsAndTheCarSkids) {
  car.setMotor(600);
  phystest::simulate(engine, 2.0f);
  const float speed = car.forwardSpeed();
  ASSERT_GT(speed, 8.0f);
  car.setMotor(0);
  car.setBrake(6000);
  // Short enough to catch the car still moving: at about 4.9 m/s^2 it loses roughly 2 m/s of its
  // more than 8, so the slip is read during the skid.
  phystest::simulate(engine, 0.4f);
  const float skidding = car.forwardSpeed();
  EXPECT_GT(skidding, 2.0f);
  for (auto* w : car.wheels) {
    EXPECT_NEAR(w->rpm(), 0.0f, 1.0f);
    engine::WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_NEAR(hit.forwardSlip, -1.0f, 0.02f);  // the road runs past the locked tyre
  }
  // Sliding at the curve's asymptote (half the load): about 4.9 m/s^2.
  EXPECT_NEAR((speed - skidding) / 0.4f, 0.5f * 9.81f, 1.2f);
  phystest::simulate(engine, 3.0f);
  EXPECT_NEAR(car.forwardSpeed(), 0.0f, 0.05f);
}

TEST_F(WheelColliderTest, ABrakedCarStaysOnASlope) {
  // The ground tilted 10 degrees about x: the car faces down the slope on its brakes.
  engine::Engine e;
  engine::GameObject* ground = phystest::addGround(0.0f, {200, 1, 200});
  ground->transform().setRotation(engine::math::euler(10, 0, 0));
  phystest::Car c = phystest::addCar({0, 1.2f, 0});
  // The car gets the same tilt as the ground so that its wheels meet the slope squarely, and the
  // brakes go on before the first step so that it never starts rolling freely.
  c.root->transform().setRotation(engine::math::euler(10, 0, 0));
  c.setBrake(3000);
  phystest::simulate(e, 2.0f);
  const Vector3 start = c.root->transform().position();
  phystest::simulate(e, 3.0f);
  EXPECT_LT(glm::length(c.root->transform().position() - start), 0.05f);
  // Releasing the brakes proves that they were what held the car: 10 degrees of slope pulls at
  // about 1.7 m/s^2, which would give some 3.4 m in 2 s without losses.
  c.setBrake(0);
  phystest::simulate(e, 2.0f);
  EXPECT_GT(glm::length(c.root->transform().position() - start), 1.0f);  // let go, it rolls
}

TEST_F(WheelColliderTest, TyreForcesRaisedTowardTheCentreOfMassRollTheBodyLess) {
  // The same hard turn with the tyres pulling at the road and half a metre above it.
  float roll[2];
  for (int i = 0; i < 2; ++i) {
    engine::Engine e;
    phystest::addGround(0.0f, {2000, 1, 2000});
    phystest::Car c = phystest::addCar({0, 0.8f, 0});
    for (auto* w : c.wheels) w->forceAppPointDistance = i == 0 ? 0.0f : 0.5f;
    phystest::simulate(e, 1.0f);
    c.setMotor(500);
    phystest::simulate(e, 2.5f);
    // Speed is built up first, then the torque is cut before steering, in both runs alike, so the
    // force height is the only difference between them.
    c.setMotor(150);
    c.setSteer(25);
    phystest::simulate(e, 1.5f);
    // The absolute value makes the result independent of which way the body leans.
    roll[i] = std::fabs(engine::math::signedAngle(engine::math::kUp, c.root->transform().up(),
                                                  c.root->transform().forward()));
  }
  // The first run must lean measurably, or halving its roll would say nothing.
  EXPECT_GT(roll[0], 1.0f);
  EXPECT_LT(roll[1], 0.5f * roll[0]);
}

struct CurveCase {
  float slip;
  float expected;
};

class FrictionCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(FrictionCurveTest, RisesToTheExtremumAndSettlesOnTheAsymptote) {
  // As the cases show, the curve peaks at 1.0 for slip 0.4 and falls to 0.5 at slip 0.8, all
  // multiplied by 2.0.
  const engine::WheelFrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
  EXPECT_NEAR(curve.evaluate(GetParam().slip), GetParam().expected, 1e-4f);
  // Slip in the other direction gives the same positive value, so the curve carries no sign.
  EXPECT_NEAR(curve.evaluate(-GetParam().slip), GetParam().expected, 1e-4f);
}

// Slip 0.2 is halfway up the rise yet expects 0.75 of the peak, so the rise is not a straight
// line. Slip 0.6 lies midway between 1.0 and 0.5, and 3.0 shows the value staying flat past the
// asymptote.
INSTANTIATE_TEST_SUITE_P(Slips, FrictionCurveTest,
                         ::testing::Values(CurveCase{0.0f, 0.0f}, CurveCase{0.2f, 2.0f * 0.75f},
                                           CurveCase{0.4f, 2.0f}, CurveCase{0.6f, 2.0f * 0.75f},
                                           CurveCase{0.8f, 1.0f}, CurveCase{3.0f, 1.0f}));

}  // namespace
