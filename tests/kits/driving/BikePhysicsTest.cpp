/*
 * Rides a simulated bike on flat ground and checks that its body stays upright while a separate
 * model does the visible leaning. Setup lets it settle for a second. Each test then sets the
 * shared controls or pushes the body, advances the physics and reads roll, lean and heading. Roll
 * belongs to the physical body and lean to the model, so a turn should change lean a lot and roll
 * little.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "tests/kits/driving/DrivingTestScene.h"

namespace {

using drivingtest::DrivingScene;
namespace math = engine::math;

class BikePhysicsTest : public DrivingScene {
 protected:
  void SetUp() override {
    addGround();
    bike = addBike({0, 0, 0});
    physics = static_cast<driving::BikePhysics*>(bike.physics);
    simulate(1.0f);
  }
  drivingtest::TestVehicle bike;
  driving::BikePhysics* physics = nullptr;
};

TEST_F(BikePhysicsTest, StandsUpWhenParked) {
  simulate(5.0f);
  EXPECT_NEAR(physics->roll(), 0.0f, 1.0f);
  EXPECT_NEAR(physics->speed(), 0.0f, 0.2f);
}

TEST_F(BikePhysicsTest, RidesStraightUpright) {
  controls().throttle = 1;
  float worst = 0;
  // Samples every step, since a wobble in the middle could be gone by the end.
  for (int i = 0; i < 300; ++i) {
    engine.step(drivingtest::kStep);
    worst = std::max(worst, std::fabs(physics->roll()));
  }
  EXPECT_GT(physics->speed(), 40.0f);
  EXPECT_LT(worst, 3.0f);
  EXPECT_NEAR(bike.position().x, 0.0f, 0.5f);
  EXPECT_NEAR(physics->leanAngle(), 0.0f, 0.1f);
}

TEST_F(BikePhysicsTest, LeansIntoATurnAndStaysUp) {
  controls().throttle = 0.6f;
  simulate(4.0f);
  controls().steer = 1;
  controls().throttle = 0.3f;
  float worstRoll = 0;
  for (int i = 0; i < 150; ++i) {
    engine.step(drivingtest::kStep);
    worstRoll = std::max(worstRoll, std::fabs(physics->roll()));
  }
  // The visible bike leans right, into the turn; the body stays on its wheels.
  EXPECT_LT(physics->leanAngle(), -10.0f);
  EXPECT_GE(physics->leanAngle(), -physics->maxLeanAngle);
  const engine::Quaternion lean = physics->leanModel->transform().localRotation();
  // The sideways part of the tilted up vector is the sine of the lean, so 0.15 is about 8.6
  // degrees to the right.
  EXPECT_GT((lean * math::kUp).x, 0.15f);
  EXPECT_LT(worstRoll, 10.0f);
  EXPECT_GT(bike.root->transform().forward().x, 0.3f);  // turned right
  EXPECT_GT(bike.root->transform().up().y, 0.95f);
  // Straightened up, the lean goes again.
  controls().steer = 0;
  simulate(2.0f);
  EXPECT_NEAR(physics->leanAngle(), 0.0f, 0.5f);
}

TEST_F(BikePhysicsTest, AKnockedBikeRightsItself) {
  // A spin about the bike's own forward axis is pure roll.
  bike.body->setAngularVelocity(bike.root->transform().forward() * 3.0f);
  simulate(3.0f);
  EXPECT_NEAR(physics->roll(), 0.0f, 2.0f);
  EXPECT_GT(bike.root->transform().up().y, 0.99f);
}

}  // namespace
