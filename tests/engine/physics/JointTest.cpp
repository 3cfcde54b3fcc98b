/*
 * Checks that joints hold bodies together, respect their limits and break when a connected body
 * goes. Most scenes are built from a three-part chain in which each joint sits on the lower part
 * and connects to the one above. Others hang a single box from a fixed point in the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

namespace {

class JointTest : public ::testing::Test {
 protected:
  // A ragdoll-like chain under one root: pelvis, then a thigh and a shin hanging below it.
  void makeChain() {
    root = GameObject::create("Ragdoll");
    root->transform().setPosition({0, 4, 0});
    const char* names[] = {"Pelvis", "Thigh", "Shin"};
    for (int i = 0; i < 3; ++i) {
      // Centres are 1.1 apart and the boxes 1 high, so an anchor 0.55 from each centre lies in the
      // middle of the gap.
      GameObject* part = phystest::addBox({0, 4.0f - 1.1f * i, 0}, {0.4f, 1, 0.4f});
      part->setName(names[i]);
      part->transform().setParent(&root->transform());
      parts[i] = part->getComponent<Rigidbody>();
    }
    auto* hip = parts[1]->gameObject().addComponent<engine::CharacterJoint>();
    hip->connectedBody = parts[0];
    hip->anchor = {0, 0.55f, 0};
    hip->axis = {0, 1, 0};
    hip->swingAxis = {1, 0, 0};
    auto* knee = parts[2]->gameObject().addComponent<engine::HingeJoint>();
    knee->connectedBody = parts[1];
    knee->anchor = {0, 0.55f, 0};
    knee->axis = {1, 0, 0};
    knee->useLimits = true;
    knee->limits = {-90, 0};
    joints[0] = hip;
    joints[1] = knee;
  }
  // World distance between the two ends a joint ties together.
  float gap(int j) {
    // Joint j sits on parts[j + 1] and connects to parts[j], so its anchor should meet the point
    // 0.55 below the centre of parts[j].
    engine::Joint* joint = joints[j];
    const Vector3 a = joint->transform().transformPoint(joint->anchor);
    const Vector3 b = parts[j]->transform().transformPoint({0, -0.55f, 0});
    return glm::length(a - b);
  }

  engine::Engine engine;
  GameObject* root = nullptr;
  Rigidbody* parts[3] = {};
  engine::Joint* joints[2] = {};
};

TEST_F(JointTest, JointsKeepARagdollTogetherAsItFallsAndTumbles) {
  phystest::addGround();
  makeChain();
  // Pushing above the centre of mass adds spin, so the chain tumbles as well as falls.
  parts[0]->addForceAtPosition({8, 0, 5}, parts[0]->worldCenterOfMass() + Vector3{0, 0.5f, 0},
                               engine::ForceMode::Impulse);
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    engine.step(phystest::kStep);
    // Measured after every step, because a joint that came apart briefly could have closed again
    // by the end.
    worst = std::max({worst, gap(0), gap(1)});
  }
  EXPECT_LT(worst, 0.05f);
  // It fell: the pelvis is near the ground, not where it started.
  EXPECT_LT(parts[0]->transform().position().y, 1.0f);
}

TEST_F(JointTest, UnjoinedBodiesFallApart) {
  phystest::addGround();
  makeChain();
  joints[0]->setEnabled(false);
  joints[1]->setEnabled(false);
  // Without a sideways push all the parts would fall equally fast and stay lined up until they
  // landed.
  parts[0]->setVelocity({0, 0, 3});
  phystest::simulate(engine, 2.0f);
  EXPECT_GT(std::max(gap(0), gap(1)), 0.3f);
}

TEST_F(JointTest, HingeToTheWorldHoldsABodyUpAndSwingsIt) {
  GameObject* door = phystest::addBox({0, 5, 0}, {1, 0.2f, 0.2f});
  // No connected body is set, which ties the hinge to a fixed point in the world: the box's left
  // end at (-0.5, 5, 0).
  auto* hinge = door->addComponent<engine::HingeJoint>();
  hinge->anchor = {-0.5f, 0, 0};
  hinge->axis = {0, 0, 1};
  float lowest = 5;
  for (int i = 0; i < 50; ++i) {
    engine.step(phystest::kStep);
    const Vector3 pivot = door->transform().transformPoint(hinge->anchor);
    EXPECT_NEAR(glm::length(pivot - Vector3{-0.5f, 5, 0}), 0.0f, 0.02f);
    EXPECT_NEAR(door->transform().position().z, 0.0f, 1e-3f);
    lowest = std::min(lowest, door->transform().position().y);
  }
  // It swung down about the hinge, through hanging straight below it.
  EXPECT_NEAR(lowest, 4.5f, 0.02f);
}

TEST_F(JointTest, HingeLimitsStopTheSwing) {
  GameObject* lid = phystest::addBox({0, 5, 0}, {1, 0.2f, 0.2f});
  auto* hinge = lid->addComponent<engine::HingeJoint>();
  hinge->anchor = {-0.5f, 0, 0};
  hinge->axis = {0, 0, 1};
  hinge->useLimits = true;
  hinge->limits = {-30, 30};
  phystest::simulate(engine, 2.0f);
  const Vector3 dir = lid->transform().right();
  // The lid starts level. At 30 degrees down its right axis has y = -0.5, and asin(0.5) gives 30.
  const float degrees = std::asin(-dir.y) * engine::math::kRad2Deg;
  EXPECT_NEAR(degrees, 30.0f, 3.0f);
}

TEST_F(JointTest, DestroyingTheConnectedBodyBreaksTheJoint) {
  makeChain();
  engine.step(phystest::kStep);
  EXPECT_FALSE(joints[1]->broken());
  // This also removes the hip joint, which sits on the thigh, so only the knee in joints[1] may be
  // used afterwards.
  engine::Object::destroy(&parts[1]->gameObject());
  engine.step(phystest::kStep);
  EXPECT_TRUE(joints[1]->broken());
  // The shin falls freely now, while the pelvis falls with nothing holding it either.
  const float y = parts[2]->transform().position().y;
  phystest::simulate(engine, 0.5f);
  // Half a second of free fall covers at least 1.2, and this scene has no ground to stop it.
  EXPECT_LT(parts[2]->transform().position().y, y - 1.0f);
}

}  // namespace
