// The force limiter on a plain body: braking forces are scaled so that no flow is reversed,
// pushing forces are refused, and a torque may not spin the body past its maximum.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/ForceLimiter.h"

namespace game {
namespace {

using engine::Vector3;

class ForceLimiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* g = engine::GameObject::create("body");
    rb = g->addComponent<engine::Rigidbody>();
    rb->setMass(10);
    rb->setUseGravity(false);
    rb->setInertiaTensor({2, 2, 2});
    g->addComponent<engine::BoxCollider>();
    engine.step(0.02f);
  }
  engine::Engine engine;
  engine::Rigidbody* rb = nullptr;
};

TEST_F(ForceLimiterTest, BrakingThatWouldReverseTheFlowIsScaledToStopIt) {
  struct C {
    float speed, force, dt, factor;
  } cases[] = {
      {10, 100, 0.02f, 1},       // removes 0.2 of 10 units/s: as it is
      {10, 10000, 0.02f, 0.5f},  // would remove 20: half of it brings the flow to rest
      {1, 100, 0.5f, 0.2f},      // a long step: the same rule
  };
  for (const C& c : cases) {
    rb->setVelocity({0, 0, c.speed});
    rb->setAngularVelocity(Vector3{0});
    ForceLimiter l;
    l.begin(*rb, c.dt);
    const Vector3 at = rb->worldCenterOfMass();
    // Two elements at the centre share the braking.
    ASSERT_TRUE(l.add(at, {0, 0, c.speed}, {0, 0, -c.force / 2}));
    ASSERT_TRUE(l.add(at, {0, 0, c.speed}, {0, 0, -c.force / 2}));
    EXPECT_NEAR(l.factor(), c.factor, 1e-4) << c.speed << " " << c.force;
    const float after = c.speed - l.factor() * c.force * c.dt / rb->mass();
    EXPECT_GE(after, -1e-4) << "never reversed";
  }
}

TEST_F(ForceLimiterTest, AForceAlongTheFlowIsRefused) {
  ForceLimiter l;
  l.begin(*rb, 0.02f);
  EXPECT_FALSE(l.add(Vector3{0}, {0, 0, 5}, {0, 0, 1}));
  EXPECT_TRUE(l.add(Vector3{0}, {0, 0, 5}, Vector3{0}));  // nothing at all is harmless
  EXPECT_EQ(l.size(), 0u);
  EXPECT_EQ(l.factor(), 1);
}

TEST_F(ForceLimiterTest, BrakingAtAnArmCountsTheSpinItCauses) {
  // A wing tip 2 units out, rolling at 3 rad/s: its point moves at 6 units/s.
  rb->setVelocity(Vector3{0});
  rb->setAngularVelocity({0, 0, 3});
  ForceLimiter l;
  l.begin(*rb, 0.02f);
  const Vector3 tip = rb->worldCenterOfMass() + Vector3{2, 0, 0};
  const Vector3 flow = l.pointVelocity(tip);
  ASSERT_NEAR(flow.y, 6, 1e-4);
  ASSERT_TRUE(l.add(tip, flow, {0, -5000, 0}));
  // The tip's own change: linear 5000*0.02/10 = 10, turning 2*2*5000*0.02/2 = 200: 210 in all,
  // of which only 6 may be taken.
  EXPECT_NEAR(l.factor(), 6.0f / 210.0f, 1e-4);
}

TEST_F(ForceLimiterTest, TorqueIsHeldToTheMaximumSpin) {
  rb->setAngularVelocity({0, 6, 0});
  ForceLimiter l;
  l.begin(*rb, 0.02f);
  const float maxSpin = rb->maxAngularVelocity();  // 7
  // 1000 about Y over 0.02 s on inertia 2 would add 10 rad/s.
  const Vector3 t = l.limitTorque({0, 1000, 0});
  EXPECT_NEAR(6 + t.y * 0.02f / 2, maxSpin, 1e-3);
  // Slowing down is never held back.
  EXPECT_EQ(l.limitTorque({0, -100, 0}), (Vector3{0, -100, 0}));
}

}  // namespace
}  // namespace game
