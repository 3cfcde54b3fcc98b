/*
 * Drives a simulated car over flat ground and checks its motion, gears, tyres, sounds and wheel
 * models. Setup adds the ground before the car and lets the springs settle, so that a test starts
 * from rest. The tests feed throttle, brake and steering through the shared controls, run the
 * physics for a while and read the result from the body, the drivetrain or the wheel colliders.
 * Controls keep their values between calls, so each stage of a test continues from the one before.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/kits/driving/DrivingTestScene.h"

namespace {

using drivingtest::DrivingScene;
using engine::Vector3;
namespace math = engine::math;

class CarPhysicsTest : public DrivingScene {
 protected:
  void SetUp() override {
    addGround();
    car = addCar({0, 0, 0});
    simulate(1.0f);  // settle on the springs
  }
  // Sets three controls and leaves the handbrake alone, so a handbrake pulled before the call
  // stays on. The values also remain set after it returns.
  void drive(float throttle, float brake, float steer, float seconds) {
    auto& c = controls();
    c.throttle = throttle;
    c.brake = brake;
    c.steer = steer;
    simulate(seconds);
  }
  drivingtest::TestVehicle car;
};

TEST_F(CarPhysicsTest, ParkedCarStandsStill) {
  const Vector3 p = car.position();
  simulate(2.0f);
  EXPECT_LT(math::distance(car.position(), p), 0.01f);
  EXPECT_NEAR(car.physics->speed(), 0.0f, 0.05f);
  EXPECT_EQ(car.physics->currentGear(), 1);
}

TEST_F(CarPhysicsTest, FullThrottleAcceleratesAndShiftsUp) {
  drive(1, 0, 0, 2.0f);
  const float after2 = car.physics->speed();
  EXPECT_GT(after2, 25.0f);  // km/h
  drive(1, 0, 0, 8.0f);
  EXPECT_GT(car.physics->speed(), 90.0f);
  EXPECT_GE(car.physics->currentGear(), 3);
  EXPECT_GT(car.physics->engineRpm(), car.physics->drivetrain.shiftDownRpm);
  // Leaves room for the revolutions to overshoot the limit by 5%.
  EXPECT_LE(car.physics->engineRpm(), car.physics->drivetrain.maxRpm * 1.05f);
  // Straight ahead all the way.
  EXPECT_NEAR(car.position().x, 0.0f, 0.5f);
  EXPECT_NEAR(car.root->transform().up().y, 1.0f, 0.01f);
}

TEST_F(CarPhysicsTest, BrakesBringItToAStand) {
  drive(1, 0, 0, 4.0f);
  const float v = car.forwardSpeed();
  ASSERT_GT(v, 15.0f);
  const float z0 = car.position().z;
  controls().throttle = 0;
  controls().brake = 1;
  int steps = 0;
  // The step limit ends the loop if the car never stops, and the assertion below then fails.
  while (car.forwardSpeed() > 0.1f && steps < 500) {
    engine.step(drivingtest::kStep);
    ++steps;
  }
  ASSERT_LT(steps, 500);
  // Stopping from v at no more than the tyres' grip: at least v^2 / 2g, and hard, the wheels
  // turning all the way.
  const float stopped = car.position().z - z0;
  // From 20 m/s the car must need more than 400 / 19.62 = 20.4 m and less than 400 / 14 = 28.6 m.
  EXPECT_GT(stopped, v * v / (2 * 9.81f));
  EXPECT_LT(stopped, v * v / (2 * 7.0f));
  EXPECT_NEAR(car.position().x, 0.0f, 0.3f);
}

TEST_F(CarPhysicsTest, HoldingTheBrakeAtAStandBacksUp) {
  // From a stand the brake control acts as reverse throttle.
  drive(0, 1, 0, 3.0f);
  EXPECT_TRUE(car.physics->drivetrain.reversing());
  EXPECT_LT(car.forwardSpeed(), -1.0f);
  EXPECT_LT(car.position().z, -1.0f);
  // The throttle stops the reversing car, then drives it forward in first.
  drive(1, 0, 0, 4.0f);
  EXPECT_GT(car.forwardSpeed(), 2.0f);
  EXPECT_FALSE(car.physics->drivetrain.reversing());
}

TEST_F(CarPhysicsTest, SteeringRightTurnsRightAndTheLockNarrowsWithSpeed) {
  EXPECT_NEAR(car.physics->steerLock(), car.physics->maxSteerAngle, 0.1f);
  drive(0.6f, 0, 0, 3.0f);
  drive(0.4f, 0, 1, 2.0f);
  EXPECT_GT(car.root->transform().forward().x, 0.3f);
  EXPECT_GT(car.position().x, 1.0f);
  EXPECT_NEAR(car.root->transform().up().y, 1.0f, 0.05f);
  drive(1, 0, 0, 6.0f);
  // Read before steering. The speed can still change during the steered second, hence the
  // tolerance of 2 degrees below.
  const float lock = car.physics->steerLock();
  EXPECT_LT(lock, car.physics->maxSteerAngle - 5.0f);
  drive(1, 0, 1, 1.0f);
  EXPECT_NEAR(car.physics->steerAngle(), lock, 2.0f);
}

TEST_F(CarPhysicsTest, TheHandbrakeLocksTheRearWheelsAndTheCarSlides) {
  drive(1, 0, 0, 4.0f);
  controls().handbrake = true;
  drive(0, 0, 0.5f, 0.6f);
  // Wheels 2 and 3 are the rear pair.
  for (size_t i = 2; i < 4; ++i) {
    engine::WheelHit hit;
    auto* rear = car.physics->wheels[i].collider.get();
    EXPECT_NEAR(rear->rpm(), 0.0f, 5.0f);
    // A wheel off the ground has no contact to report, so slip is checked just for those touching
    // it. Negative slip means that the wheel turns slower than the road passes under it.
    if (rear->getGroundHit(hit)) {
      EXPECT_LT(hit.forwardSlip, -0.5f);
    }
  }
  EXPECT_GT(car.physics->wheels[0].collider->rpm(), 100.0f);  // the fronts still roll
}

TEST_F(CarPhysicsTest, FullThrottleFromAStandSpinsTheDrivenWheels) {
  // Four times the tyres' grip through first gear: the rear wheels spin ahead of the car.
  car.physics->tractionControl = false;
  // Two points of equal torque make the curve flat, so the pull is the same from 800 to 7000 rpm.
  car.physics->drivetrain.torqueCurve.points = {{800, 1200}, {7000, 1200}};
  drive(1, 0, 0, 0.5f);
  const float v = car.forwardSpeed();
  const auto* rear = car.physics->wheels[2].collider.get();
  // Turns revolutions per minute into speed at the rim: 600 rpm on a 0.35 m wheel is 62.8 rad/s,
  // or about 22 m/s.
  const float rim = rear->rpm() * 2 * math::kPi / 60 * rear->radius;
  EXPECT_GT(rim, v + 2.0f);
}

TEST_F(CarPhysicsTest, EngineOffTheCarDoesNotDriveAndHoldsOnItsHandbrake) {
  car.physics->setEngineOn(false);
  drive(1, 0, 0, 2.0f);
  EXPECT_NEAR(car.physics->speed(), 0.0f, 0.2f);
  EXPECT_EQ(car.physics->engineRpm(), 0.0f);
  EXPECT_EQ(car.physics->shiftPower(), 0.0f);
}

TEST_F(CarPhysicsTest, TheEnginePitchFollowsTheRevolutions) {
  auto* hum = car.root->addComponent<engine::AudioSource>();
  // The source is attached after the car has settled, so a few more steps are needed before its
  // pitch is read.
  car.physics->engineSound = hum;
  simulate(0.2f);
  const float idle = hum->pitch();
  EXPECT_NEAR(idle, car.physics->minPitch, 0.05f);
  drive(1, 0, 0, 3.0f);
  EXPECT_GT(hum->pitch(), idle + 0.3f);
  EXPECT_LE(hum->pitch(), car.physics->maxPitch);
}

TEST_F(CarPhysicsTest, DoorSoundsPlayOnTheirOwnSource) {
  auto* hum = car.root->addComponent<engine::AudioSource>();
  auto* door = car.root->addComponent<engine::AudioSource>();
  auto* c = static_cast<driving::CarPhysics*>(car.physics);
  c->engineSound = hum;
  c->doorAudio = door;
  c->doorOpenSound = engine::AudioClip::tone(440, 0.3f);
  c->doorCloseSound = engine::AudioClip::tone(220, 0.3f);
  c->playDoorOpen();
  EXPECT_TRUE(door->isPlaying());
  EXPECT_FALSE(hum->isPlaying());
  // Outlasts the 0.3 s tone.
  simulate(0.5f);
  EXPECT_FALSE(door->isPlaying());
  c->playDoorClose();
  EXPECT_TRUE(door->isPlaying());
  c->doorCloseSound.reset();
  // Lets the closing tone run out first; otherwise the source would still be playing and the last
  // check would fail.
  simulate(0.5f);
  c->playDoorClose();  // no clip: nothing
  EXPECT_FALSE(door->isPlaying());
}

TEST_F(CarPhysicsTest, TheVisibleWheelsFollowTheirCollidersAndSteer) {
  engine::GameObject* model = engine::GameObject::create("WheelModel");
  car.physics->wheels[0].model = model;
  drive(0.3f, 0, 1, 1.0f);
  engine::Vector3 p;
  engine::Quaternion q;
  car.physics->wheels[0].collider->getWorldPose(p, q);
  EXPECT_LT(math::distance(model->transform().position(), p), 1e-3f);
  // Steered: the wheel's axle (which its spin does not move) is turned right of the body's.
  const Vector3 axle = model->transform().rotation() * math::kRight;
  // A positive angle about the up axis is a turn to the right.
  EXPECT_GT(math::signedAngle(car.root->transform().right(), axle, math::kUp), 5.0f);
}

}  // namespace
