// Lift, movement and tilt, each physics step, on a real physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "tests/game/vehicles/HeliTestScene.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using heli_test::kFrame;
namespace math = engine::math;

struct LiftCase {
  float height;
  float expectedUpSpeed;  // after one step of 0.02 s at engine force 50
};

class Lift : public heli_test::HeliScene, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(Lift, FadesLinearlyToZeroAtTheEffectiveHeight) {
  spawnFree({0, GetParam().height, 0});
  heli->setEngineForce(50);
  engine.step(kFrame);
  EXPECT_NEAR(body->velocity().y, GetParam().expectedUpSpeed, 1e-4f);
  EXPECT_NEAR(body->velocity().x, 0, 1e-6f);
  EXPECT_NEAR(body->velocity().z, 0, 1e-6f);
}

// Full lift (50 per unit of mass, so 1 unit/s in one step) at 0 and below; none from 100 up.
INSTANTIATE_TEST_SUITE_P(Heights, Lift,
                         ::testing::Values(LiftCase{-20, 1.0f}, LiftCase{0, 1.0f},
                                           LiftCase{25, 0.75f}, LiftCase{60, 0.4f},
                                           LiftCase{99, 0.01f}, LiftCase{100, 0},
                                           LiftCase{150, 0}));

class ForceModel : public heli_test::HeliScene {};

TEST_F(ForceModel, LiftActsAlongTheBodysOwnUpAxis) {
  spawnFree({0, 0, 0}, math::euler(0, 0, 90));  // rolled onto its side: up is world -X
  heli->setEngineForce(50);
  engine.step(kFrame);
  EXPECT_NEAR(body->velocity().x, -1.0f, 1e-4f);
  EXPECT_NEAR(body->velocity().y, 0, 1e-4f);
}

TEST_F(ForceModel, FullEngineForceLevelsOffBelowTheEffectiveHeight) {
  spawn({0, 0, 0});  // the template's drag, with gravity
  heli->setEngineForce(100);
  float highest = 0;
  for (int i = 0; i < 50 * 60; ++i) {
    engine.step(kFrame);
    highest = std::max(highest, body->transform().position().y);
  }
  // Lift per unit of mass 100 (1 - h / 100) balances gravity where h = 100 (1 - g / 100).
  const float g = -engine::Physics::gravity().y;
  EXPECT_LT(highest, heli->EffectiveHeight);
  EXPECT_NEAR(body->transform().position().y, heli->EffectiveHeight * (1 - g / 100), 0.2f);
  EXPECT_NEAR(body->velocity().y, 0, 0.05f);
}

TEST_F(ForceModel, ForwardInputPushesAlongTheBodysForwardAxis) {
  // Facing world +X.
  spawnFree({0, 200, 0}, math::euler(0, 90, 0));
  heli->hMove = {0, 1};
  engine.step(kFrame);
  // ForwardForce 10 per unit of mass for one step.
  EXPECT_NEAR(body->velocity().x, 0.2f, 1e-4f);
  EXPECT_NEAR(body->velocity().z, 0, 1e-4f);

  heli->hMove = {0, -0.5f};
  body->setVelocity(Vector3{0});
  engine.step(kFrame);
  EXPECT_NEAR(body->velocity().x, -0.1f, 1e-4f);
}

TEST_F(ForceModel, NoInputNoForceAndNoTurn) {
  spawnFree({0, 200, 0});
  engine.run(10, kFrame);
  EXPECT_EQ(body->velocity(), Vector3{0});
  EXPECT_EQ(body->angularVelocity(), Vector3{0});
}

struct TurnCase {
  Vector2 move;
  float hTurnAfterOneStep;  // lerp(0, TurnForce * m, 0.02 * TurnForce) = 2 m
};

class Turn : public heli_test::HeliScene, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turn, TurnInputIsDampedByForwardInput) {
  spawnFree({0, 200, 0});
  heli->hMove = GetParam().move;
  engine.step(kFrame);
  EXPECT_NEAR(heli->hTurn, GetParam().hTurnAfterOneStep, 1e-5f);
  // The torque about the body's up axis turns it the way of the input.
  const float yawRate = body->angularVelocity().y;
  if (GetParam().hTurnAfterOneStep == 0)
    EXPECT_NEAR(yawRate, 0, 1e-6f);
  else
    EXPECT_EQ(yawRate > 0, GetParam().hTurnAfterOneStep > 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Turn,
                         ::testing::Values(TurnCase{{1, 0}, 2}, TurnCase{{1, 1}, 1},
                                           TurnCase{{1, -1}, 2}, TurnCase{{-1, 0.5f}, -2},
                                           TurnCase{{0.5f, 0.25f}, 1.0625f}, TurnCase{{0, 1}, 0}));

TEST_F(ForceModel, TurnInputYawsTheBodyRight) {
  spawnFree({0, 200, 0});
  heli->hMove = {1, 0};
  engine.run(50, kFrame);
  // Yawing right turns the nose toward +X; the body stays level.
  EXPECT_GT(body->transform().forward().x, 0.3f);
  EXPECT_NEAR(body->transform().up().y, 1, 1e-4f);
  // hTurn approaches TurnForce x m = 10 at 0.2 of the way per step.
  EXPECT_NEAR(heli->hTurn, 10, 1e-3f);
}

TEST_F(ForceModel, TiltLeansTheVisibleModelTowardTheMotion) {
  spawnFree({0, 200, 0});
  engine::Transform& model = body->transform().getChild(0);
  ASSERT_EQ(model.name(), "Model");
  heli->hMove = {1, 1};
  engine.step(kFrame);
  EXPECT_NEAR(heli->hTilt.x, 0.6f, 1e-5f);  // lerp(0, 30, 0.02)
  EXPECT_NEAR(heli->hTilt.y, 0.4f, 1e-5f);  // lerp(0, 20, 0.02)
  const engine::Quaternion oneStep =
      math::slerp(math::kIdentity, math::euler(0.4f, 0, -0.6f), kFrame * heli->turnForcePercent);
  EXPECT_LT(math::angle(model.localRotation(), oneStep), 1e-3f);

  // The tilt never sets the model's yaw: each step keeps the yaw it finds (the slerp toward a
  // new pitch and roll moves it a little on the way, so it is only roughly kept).
  model.setLocalRotation(math::euler(model.localEulerAngles().x, 40, model.localEulerAngles().z));
  engine.run(50 * 30, kFrame);
  // Settled: pitched nose down by ForwardTiltForce, rolled right by TurnTiltForce.
  const Vector3 e = model.localEulerAngles();
  EXPECT_NEAR(e.x, 20, 0.05f);
  EXPECT_NEAR(math::deltaAngle(40, e.y), 0, 3);
  EXPECT_NEAR(e.z, 330, 0.05f);
  const engine::Quaternion local = model.localRotation();
  EXPECT_LT((local * math::kForward).y, -0.3f);  // nose down
  EXPECT_LT((local * math::kRight).y, -0.4f);    // right side down
}

TEST_F(ForceModel, ParkedHelicopterKeepsReceivingItsForces) {
  spawnFree({0, 200, 0}, math::euler(0, 90, 0));
  heli->activeControl = false;
  heli->hMove = {0, 1};
  engine.step(kFrame);
  EXPECT_NEAR(body->velocity().x, 0.2f, 1e-4f);
}

}  // namespace
