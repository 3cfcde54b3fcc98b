/*
 * Checks the strength and direction of explosion forces on weightless boxes. Impulses show in the
 * velocity at once, whereas a continuous force needs a physics step.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

using engine::ForceMode;
using engine::Rigidbody;
using engine::Vector3;

namespace {

class ExplosionTest : public ::testing::Test {
 protected:
  Rigidbody* weightless(const Vector3& at) {
    auto* rb = phystest::addBox(at)->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    return rb;
  }
  engine::Engine engine;
};

TEST_F(ExplosionTest, PushesAwayAndFallsOffWithDistanceToTheSurface) {
  Rigidbody* nearBody = weightless({2.5f, 0, 0});  // surface 2 units away
  Rigidbody* farBody = weightless({-4.5f, 0, 0});  // surface 4 units away
  // 10.6 - 0.5 = 10.1, just past the radius of 10, so the velocity stays exactly zero.
  Rigidbody* outside = weightless({0, 0, 10.6f});  // surface beyond the radius
  for (Rigidbody* rb : {nearBody, farBody, outside})
    rb->addExplosionForce(10.0f, {0, 0, 0}, 10.0f, 0.0f, ForceMode::Impulse);
  // Falloff is 1 - d / r: 0.8 and 0.6 of the strength, on 1 kg bodies.
  EXPECT_NEAR(nearBody->velocity().x, 8.0f, 1e-3f);
  EXPECT_NEAR(farBody->velocity().x, -6.0f, 1e-3f);
  EXPECT_NEAR(nearBody->velocity().y, 0.0f, 1e-4f);
  EXPECT_EQ(outside->velocity(), Vector3(0));
}

TEST_F(ExplosionTest, UpwardsModifierLiftsThePush) {
  Rigidbody* rb = weightless({3.5f, 0, 0});
  rb->addExplosionForce(10.0f, {0, 0, 0}, 10.0f, 3.0f, ForceMode::Impulse);
  const Vector3 v = rb->velocity();
  EXPECT_GT(v.x, 0.0f);
  // The apparent centre sits 3 below: the push points along (3.5, 3, 0).
  EXPECT_NEAR(v.y / v.x, 3.0f / 3.5f, 1e-3f);
  // The modifier changes only the direction. The strength still follows the distance from the true
  // centre to the surface: 3 of 10 leaves 0.7, hence 7.
  EXPECT_NEAR(glm::length(v), 7.0f, 1e-3f);
}

TEST_F(ExplosionTest, ForceModeActsOverTheStep) {
  Rigidbody* rb = weightless({2.5f, 0, 0});
  // With no mode given, the push is a force: 100 * 0.8 = 80 on 1 kg, acting for one step.
  rb->addExplosionForce(100.0f, {0, 0, 0}, 10.0f);
  engine.step(phystest::kStep);
  EXPECT_NEAR(rb->velocity().x, 80.0f * phystest::kStep, 1e-3f);
}

}  // namespace
