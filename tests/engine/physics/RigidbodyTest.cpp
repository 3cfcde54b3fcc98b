/*
 * Checks how a Rigidbody moves and what its setters do: forces, mass properties, drag, speed caps,
 * kinematic motion, constraints, sleep and enabling. Each test builds a small scene, usually with
 * gravity off so that a single effect remains, then compares velocity or pose with a value worked
 * out by hand. Impulses and direct writes are read back at once, while continuous forces,
 * teleports and kinematic moves are checked after an engine step. The tests share no scene, as
 * every one gets its own engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

namespace {

class RigidbodyTest : public ::testing::Test {
 protected:
  engine::Engine engine;
};

TEST_F(RigidbodyTest, FallsOntoTheGroundAndRests) {
  phystest::addGround();
  GameObject* box = phystest::addBox({0, 5, 0});
  auto* rb = box->getComponent<Rigidbody>();
  phystest::simulate(engine, 0.5f);
  // Loose bounds, since the box is still falling at this point.
  EXPECT_LT(box->transform().position().y, 4.0f);
  EXPECT_LT(rb->velocity().y, -3.0f);
  phystest::simulate(engine, 3.0f);
  // A unit box on ground whose top is at 0 rests with its centre at 0.5.
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
  // Lying still does not mean asleep yet, so the box gets more time before isSleeping is checked.
  phystest::simulate(engine, 3.0f);
  EXPECT_TRUE(rb->isSleeping());
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, OnePhysicsStepPerFixedStep) {
  auto& world = engine.service<engine::PhysicsWorld>();
  phystest::addBox({0, 5, 0});
  engine.run(10, phystest::kStep);
  EXPECT_EQ(world.stepCount(), 10u);
  // Frames twice as long must each run two physics steps: 10 + 5 * 2 = 20.
  engine.run(5, 2 * phystest::kStep);
  EXPECT_EQ(world.stepCount(), 20u);
}

struct ModeCase {
  ForceMode mode;
  float expectedChange;  // velocity change from a (4, 0, 0) push on a 2 kg body, one 0.02 s step
};

class ForceModeTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  engine::Engine engine;
};

TEST_P(ForceModeTest, ChangesVelocityByTheExpectedAmount) {
  GameObject* box = phystest::addBox({0, 0, 0}, {1, 1, 1}, 2.0f);
  auto* rb = box->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setAngularDrag(0);
  // The inertia equals the mass of 2, so the same push of 4 gives the same number for linear and
  // angular velocity, and one expected value serves both checks.
  rb->setInertiaTensor({2, 2, 2});
  rb->addForce({4, 0, 0}, GetParam().mode);
  rb->addTorque({0, 4, 0}, GetParam().mode);
  engine.step(phystest::kStep);
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedChange, 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().y, GetParam().expectedChange, 1e-4f);
  // Continuous modes act for one step only.
  const Vector3 v = rb->velocity();
  engine.step(phystest::kStep);
  // No force is added before this second step, so any further change would mean that the first
  // push was still acting.
  EXPECT_NEAR(rb->velocity().x, v.x, 1e-5f);
}

// Force divides by mass and scales with the step, 4 / 2 * 0.02 = 0.04. Acceleration skips the mass
// (0.08), Impulse skips the step (2), and VelocityChange skips both (4).
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{ForceMode::Force, 4.0f / 2 * 0.02f},
                                           ModeCase{ForceMode::Acceleration, 4.0f * 0.02f},
                                           ModeCase{ForceMode::Impulse, 4.0f / 2},
                                           ModeCase{ForceMode::VelocityChange, 4.0f}));

struct TurnCase {
  Vector3 offset;  // from the centre of mass, where a +X force acts
  Vector3 expectedSpinSign;
};

class ForceAtPositionTest : public ::testing::TestWithParam<TurnCase> {
 protected:
  engine::Engine engine;
};

// The spin follows offset x force: (0, 1, 0) x (10, 0, 0) = (0, 0, -10), hence a negative z. A
// push through the centre of mass gives no spin.
TEST_P(ForceAtPositionTest, TurnsTheBodyAboutTheCrossProduct) {
  GameObject* box = phystest::addBox({3, 2, 1});
  auto* rb = box->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->addForceAtPosition({10, 0, 0}, rb->worldCenterOfMass() + GetParam().offset,
                         ForceMode::Impulse);
  // Read without a step, because an impulse changes the velocities at once.
  const Vector3 w = rb->angularVelocity();
  for (int i = 0; i < 3; ++i) {
    // Only the sign and a low bound are checked. A unit cube of mass 1 has an inertia of 1/6, so
    // the spin would be 60, which the default maximum angular speed cuts down.
    if (GetParam().expectedSpinSign[i] == 0)
      EXPECT_NEAR(w[i], 0.0f, 1e-5f) << i;
    else
      EXPECT_GT(w[i] * GetParam().expectedSpinSign[i], 0.5f) << i;
  }
  // The linear change is 10 / 1 wherever the force acts; the offset only adds spin.
  EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ForceAtPositionTest,
                         ::testing::Values(TurnCase{{0, 1, 0}, {0, 0, -1}},
                                           TurnCase{{0, -1, 0}, {0, 0, 1}},
                                           TurnCase{{0, 0, 1}, {0, 1, 0}},
                                           TurnCase{{0, 0, 0}, {0, 0, 0}}));

TEST_F(RigidbodyTest, CentreOfMassComesFromTheCollidersAndCanBeWritten) {
  GameObject* g = GameObject::create("Body");
  g->addComponent<engine::BoxCollider>();
  GameObject* child = GameObject::create("Part");
  child->transform().setParent(&g->transform());
  child->transform().setLocalPosition({2, 0, 0});
  child->addComponent<engine::BoxCollider>();
  auto* rb = g->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  // Two equal boxes at x = 0 and x = 2 balance at 1, so the child's collider counts toward the
  // body.
  EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);

  rb->setCenterOfMass({0.5f, 0, 0});
  EXPECT_NEAR(rb->centerOfMass().x, 0.5f, 1e-5f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 0.5f, 1e-5f);
  // A push through the old centre now turns the body: (0.5, 0, 0) x (0, 0, 1) points down Y.
  rb->addForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
  EXPECT_LT(rb->angularVelocity().y, -0.1f);
  // The Transform still sits where it was; the body turns about the new centre.
  engine.step(phystest::kStep);
  EXPECT_NEAR(g->transform().position().y, 0.0f, 1e-4f);
  rb->resetCenterOfMass();
  // Resetting drops the written value and goes back to the one derived from the colliders.
  EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-3f);
}

// An angular impulse of 2 gives 2 / 1 = 2 and 2 / 10 = 0.2. Both stay below the default cap of 7,
// which would otherwise hide the ratio.
TEST_F(RigidbodyTest, InertiaWriteScalesTheSpinFromATorque) {
  float spins[2];
  const float inertias[2] = {1.0f, 10.0f};
  for (int i = 0; i < 2; ++i) {
    GameObject* box = phystest::addBox({static_cast<float>(i) * 5, 0, 0});
    auto* rb = box->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setInertiaTensor(Vector3{inertias[i]});
    EXPECT_NEAR(rb->inertiaTensor().x, inertias[i], 1e-5f);
    rb->addTorque({0, 0, 2}, ForceMode::Impulse);
    spins[i] = rb->angularVelocity().z;
  }
  EXPECT_NEAR(spins[0], 2.0f, 1e-4f);
  EXPECT_NEAR(spins[1], 0.2f, 1e-4f);
}

TEST_F(RigidbodyTest, InertiaRotationTurnsThePrincipalAxes) {
  GameObject* box = phystest::addBox({0, 0, 0});
  auto* rb = box->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  // Turning about X is a hundred times easier than about the other axes, so the spin from a push
  // tells which axis the small value ended up on.
  rb->setInertiaTensor({1, 100, 100});
  // The easy axis, local X, now lies along the object's Y.
  rb->setInertiaTensorRotation(engine::math::angleAxis(90, {0, 0, 1}));
  engine.step(phystest::kStep);
  // Re-framing the inertia must not move or turn the object.
  EXPECT_NEAR(engine::math::angle(box->transform().rotation(), engine::math::kIdentity), 0.0f,
              1e-3f);
  EXPECT_NEAR(glm::length(box->transform().position()), 0.0f, 1e-5f);
  // Y now has the inertia of 1, so the same impulse gives 1 here and only 1 / 100 = 0.01 about X
  // below.
  rb->addTorque({0, 1, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb->angularVelocity().y, 1.0f, 1e-3f);
  // Clears the first spin so that the next reading comes from the second push alone.
  rb->setAngularVelocity({0, 0, 0});
  rb->addTorque({1, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb->angularVelocity().x, 0.01f, 1e-4f);
}

TEST_F(RigidbodyTest, ComputedInertiaMatchesASolidBox) {
  // A mass of 12 cancels the divisor, so the expected values are simply 13, 10 and 5.
  GameObject* box = phystest::addBox({0, 0, 0}, {1, 2, 3}, 12.0f);
  auto* rb = box->getComponent<Rigidbody>();
  // m (b^2 + c^2) / 12 about each axis.
  EXPECT_NEAR(rb->inertiaTensor().x, 12.0f * (4 + 9) / 12, 0.05f);
  EXPECT_NEAR(rb->inertiaTensor().y, 12.0f * (1 + 9) / 12, 0.05f);
  EXPECT_NEAR(rb->inertiaTensor().z, 12.0f * (1 + 4) / 12, 0.05f);
}

TEST_F(RigidbodyTest, PointVelocityAddsTheSpin) {
  GameObject* box = phystest::addBox({0, 0, 0});
  auto* rb = box->getComponent<Rigidbody>();
  rb->setVelocity({1, 0, 0});
  rb->setAngularVelocity({0, 0, 2});
  // The velocity at a point is v + w x r: (0, 0, 2) x (1, 0, 0) = (0, 2, 0), added to (1, 0, 0).
  const Vector3 v = rb->getPointVelocity({1, 0, 0});
  EXPECT_NEAR(v.x, 1.0f, 1e-5f);
  EXPECT_NEAR(v.y, 2.0f, 1e-5f);
  // This call takes the point in the body's own frame. The body is unrotated at the origin, so the
  // numbers read the same either way: (0, 0, 2) x (0, 1, 0) = (-2, 0, 0).
  const Vector3 r = rb->getRelativePointVelocity({0, 1, 0});
  EXPECT_NEAR(r.x, 1.0f - 2.0f, 1e-5f);
}

TEST_F(RigidbodyTest, AngularVelocityIsCappedAtTheMaximum) {
  GameObject* box = phystest::addBox({0, 0, 0});
  auto* rb = box->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setAngularVelocity({0, 50, 0});
  // The default maximum is 7, and it shows right after the write, with no step between.
  EXPECT_NEAR(rb->angularVelocity().y, 7.0f, 1e-4f);
  rb->setMaxAngularVelocity(100);
  // The speed is written again after the maximum has been raised, and now passes in full.
  rb->setAngularVelocity({0, 50, 0});
  EXPECT_NEAR(rb->angularVelocity().y, 50.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DragSlowsByOneOverOnePlusDragTimesStep) {
  GameObject* box = phystest::addBox({0, 0, 0});
  auto* rb = box->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setDrag(2.0f);
  rb->setVelocity({10, 0, 0});
  engine.step(phystest::kStep);
  // 10 / 1.04 is about 9.615. The tolerance is tight enough to tell this from 10 * (1 - 0.04) =
  // 9.6.
  EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 2.0f * phystest::kStep), 1e-3f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBody) {
  GameObject* box = phystest::addBox({0, 10, 0});
  auto* rb = box->getComponent<Rigidbody>();
  // The short fall gives the body a downward speed, which the last check needs in order to see
  // that it survives the move.
  phystest::simulate(engine, 0.2f);
  box->transform().setPosition({20, 30, 0});
  engine.step(phystest::kStep);
  EXPECT_NEAR(box->transform().position().x, 20.0f, 1e-3f);
  EXPECT_LT(box->transform().position().y, 30.0f);
  // One step of falling follows the teleport, so the box ends slightly below 30 and not exactly on
  // it.
  EXPECT_GT(box->transform().position().y, 29.5f);
  EXPECT_LT(rb->velocity().y, -1.0f);  // teleports keep the velocity
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreGravityAndPushDynamicOnes) {
  phystest::addGround();
  GameObject* pusher = phystest::addBox({0, 0.5f, 0});
  auto* k = pusher->getComponent<Rigidbody>();
  k->setIsKinematic(true);
  // The box's near face is at 0.7 and the pusher's front at 0.5, so they start 0.2 apart and
  // contact comes only once the pusher moves.
  GameObject* box = phystest::addBox({1.2f, 0.5f, 0});
  phystest::simulate(engine, 0.5f);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
  for (int i = 0; i < 50; ++i) {
    // Each target is set from the current position, so 50 moves of 0.04 add up to 2.0 m, at 2 m/s.
    k->movePosition(pusher->transform().position() + Vector3{0.04f, 0, 0});
    engine.step(phystest::kStep);
  }
  EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-3f);
  // The pusher's front ends at 2.5, so a box centre beyond that has clearly been carried along
  // from 1.2.
  EXPECT_GT(box->transform().position().x, 2.5f);
}

TEST_F(RigidbodyTest, KinematicMoveRotationTurnsOverOneStep) {
  GameObject* door = phystest::addBox({0, 0, 0});
  auto* rb = door->getComponent<Rigidbody>();
  rb->setIsKinematic(true);
  rb->moveRotation(engine::math::euler(0, 30, 0));
  EXPECT_NEAR(door->transform().eulerAngles().y, 0.0f, 1e-3f);  // not before the step
  engine.step(phystest::kStep);
  // The full 30 degrees are reached in the single step, not spread over several.
  EXPECT_NEAR(door->transform().eulerAngles().y, 30.0f, 1e-2f);
  EXPECT_TRUE(rb->isKinematic());
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
  GameObject* a = phystest::addBox({0, 5, 0});
  a->getComponent<Rigidbody>()->setConstraints(engine::RigidbodyConstraints::FreezePositionY);
  GameObject* b = phystest::addBox({5, 5, 0});
  auto* rb = b->getComponent<Rigidbody>();
  // The push below acts one unit off centre and would spin the box. With rotation frozen, only the
  // linear motion along z is left.
  rb->setFreezeRotation(true);
  rb->setUseGravity(false);
  rb->addForceAtPosition({0, 0, 10}, rb->worldCenterOfMass() + Vector3{1, 0, 0},
                         ForceMode::Impulse);
  phystest::simulate(engine, 1.0f);
  EXPECT_NEAR(a->transform().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(engine::math::angle(b->transform().rotation(), engine::math::kIdentity), 0.0f, 1e-3f);
  // 10 / 1 is a speed of 10, so one second carries the box well past 5 while its rotation stays
  // put.
  EXPECT_GT(b->transform().position().z, 5.0f);
}

TEST_F(RigidbodyTest, SleepAndWake) {
  GameObject* box = phystest::addBox({0, 5, 0});
  auto* rb = box->getComponent<Rigidbody>();
  engine.step(phystest::kStep);
  // Put to sleep in mid-air, the body is not pulled down by gravity until it is woken.
  rb->sleep();
  EXPECT_TRUE(rb->isSleeping());
  phystest::simulate(engine, 0.5f);
  const float y = box->transform().position().y;
  // The limit is a little under 5 because one step of falling came before the sleep.
  EXPECT_GT(y, 4.99f);
  rb->wakeUp();
  phystest::simulate(engine, 0.5f);
  EXPECT_LT(box->transform().position().y, y - 0.5f);
}

TEST_F(RigidbodyTest, DisabledBodyLeavesTheWorldAndKeepsItsVelocity) {
  GameObject* box = phystest::addBox({0, 5, 0});
  auto* rb = box->getComponent<Rigidbody>();
  auto& world = engine.service<engine::PhysicsWorld>();
  rb->setUseGravity(false);
  rb->setVelocity({1, 0, 0});
  engine.step(phystest::kStep);
  EXPECT_EQ(world.bodyCount(), 1u);
  rb->setEnabled(false);
  // Disabling takes the body out of the world at once, without a step.
  EXPECT_EQ(world.bodyCount(), 0u);
  const float x = box->transform().position().x;
  phystest::simulate(engine, 0.5f);
  // Exact equality is meant: nothing should write the transform while the body is out of the
  // world.
  EXPECT_EQ(box->transform().position().x, x);
  rb->setEnabled(true);
  // Read straight after enabling, so this is the velocity kept from before and not the result of a
  // new step.
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

}  // namespace
