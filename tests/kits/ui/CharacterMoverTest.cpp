// The character mover: it carries and turns the body as asked, writes the walk into the
// Animator, stands when not asked, crouches and jumps, and keeps an agent that only plans on
// its path and its feet on the agent's ground.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "kits/ui/CharacterMover.h"

namespace {

using engine::Vector3;
namespace math = engine::math;

constexpr float kFrame = 0.02f;

const char* kWalk = R"({
  "parameters": [ {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
                  {"name": "Speed", "type": "float"}, {"name": "OnGround", "type": "bool", "default": true} ],
  "layers": [ { "name": "Base", "states": [ {"name": "Move", "loop": true} ] } ]
})";

// Asks the mover once a frame, from its own update, as a pedestrian's brain does.
struct Brain : engine::Component {
  Vector3 velocity{0};
  bool crouch = false;
  bool jump = false;
  bool asking = true;
  void update() override {
    if (asking) getComponent<ui::CharacterMover>()->Move(velocity, crouch, jump);
  }
};

class Mover : public ::testing::Test {
 protected:
  Mover() {
    engine.addService<engine::AnimatorService>();
    engine.addService<engine::NavigationService>();
    g = engine::GameObject::create("Walker");
    animator = g->addComponent<engine::Animator>();
    std::string error;
    animator->controller = engine::AnimatorController::fromJson(kWalk, error);
    EXPECT_TRUE(animator->controller) << error;
    mover = g->addComponent<ui::CharacterMover>();
    brain = g->addComponent<Brain>();
    brain->asking = false;
    engine.step(kFrame);
  }
  // Asks for `velocity` every frame for `seconds`.
  void walk(const Vector3& velocity, float seconds, bool crouch = false, bool jump = false) {
    brain->velocity = velocity;
    brain->crouch = crouch;
    brain->jump = jump;
    brain->asking = true;
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.step(kFrame);
    brain->asking = false;
  }
  Vector3 position() const { return g->transform().position(); }

  engine::Engine engine;
  engine::GameObject* g = nullptr;
  engine::Animator* animator = nullptr;
  ui::CharacterMover* mover = nullptr;
  Brain* brain = nullptr;
};

TEST_F(Mover, CarriesTheBodyAsAskedAndTurnsItTowardTheWalk) {
  engine::LogCapture log;
  walk({2, 0, 0}, 1.0f);  // to the right of a body facing +z
  EXPECT_NEAR(position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(position().z, 0.0f, 1e-4f);
  EXPECT_GT(g->transform().forward().x, 0.999f);  // 90 degrees at 540 per second: done
  EXPECT_NEAR(animator->getFloat("Speed"), 2.0f, 1e-4f);
  EXPECT_NEAR(animator->getFloat("Forward"), 2.0f / mover->runSpeed, 1e-3f);
  EXPECT_TRUE(animator->getBool("OnGround"));
  EXPECT_EQ(mover->moveCount(), 50);
  // The controller has no crouch or jump: they are left alone, without a warning.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(Mover, TurnsAtTurnSpeedAndReportsTheTurnLeft) {
  mover->turnSpeed = 90;
  walk({-1, 0, 0}, kFrame);  // a quarter turn to the left
  EXPECT_NEAR(mover->turnAmount(), -0.5f, 1e-3f);
  EXPECT_NEAR(math::angle(g->transform().forward(), math::kForward), 90.0f * kFrame, 0.01f);
}

TEST_F(Mover, AFrameWithoutAMoveStandsTheCharacter) {
  walk({0, 0, 1.5f}, 0.5f);
  const Vector3 at = position();
  engine.step(kFrame);
  EXPECT_EQ(animator->getFloat("Speed"), 0.0f);
  EXPECT_EQ(mover->forwardAmount(), 0.0f);
  for (int i = 0; i < 10; ++i) engine.step(kFrame);
  EXPECT_EQ(position(), at);
}

TEST_F(Mover, DisabledItMovesNothingWhateverItIsAsked) {
  mover->setEnabled(false);
  walk({3, 0, 3}, 0.5f, false, true);
  EXPECT_EQ(position(), Vector3(0));
  EXPECT_EQ(mover->moveCount(), 0);
  EXPECT_EQ(g->transform().rotation(), math::kIdentity);
}

TEST_F(Mover, CrouchingWalksAtTheCrouchFactor) {
  walk({0, 0, 2}, 1.0f, true);
  EXPECT_NEAR(position().z, 2.0f * mover->crouchSpeedFactor, 1e-3f);
  EXPECT_TRUE(mover->isCrouching());
}

TEST_F(Mover, AJumpRisesAndLandsOnlyFromTheGround) {
  g->transform().setPosition({0, 1, 0});
  walk({0, 0, 0}, kFrame, false, true);
  EXPECT_FALSE(mover->isGrounded());
  float top = 1;
  brain->asking = true;  // jump held: no second jump in the air
  for (int i = 0; i < 100; ++i) {
    engine.step(kFrame);
    top = std::max(top, position().y);
    if (mover->isGrounded()) break;
  }
  brain->asking = false;
  const float expected = mover->jumpSpeed * mover->jumpSpeed / (2 * mover->gravity);
  EXPECT_NEAR(top - 1.0f, expected, 0.1f);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(position().y, 1.0f, 1e-4f);
}

TEST_F(Mover, BrokenVelocitiesStandStill) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  walk({nan, 0, 1}, 0.2f);
  walk({std::numeric_limits<float>::infinity(), 0, 0}, 0.2f);
  EXPECT_EQ(position(), Vector3(0));
}

TEST_F(Mover, StartsFromWhereverSomeoneElsePutTheBody) {
  walk({1, 0, 0}, 0.5f);
  g->transform().setPosition({10, 0, 10});  // a warp
  walk({1, 0, 0}, 0.5f);
  EXPECT_NEAR(position().x, 10.5f, 1e-3f);
  EXPECT_NEAR(position().z, 10.0f, 1e-4f);
}

// The mover writes the position; the agent keeps its path and lends the mesh's height.
TEST_F(Mover, AnAgentThatOnlyPlansKeepsItsPathAndTheFeetStayOnItsGround) {
  engine::NavMeshBuildInput input;
  input.addBox({0, -0.1f, 0}, {30, 0.2f, 30}, engine::NavMesh::kWalkableArea);
  input.addBox({0, 0.1f, 8}, {30, 0.2f, 8}, engine::NavMesh::kWalkableArea);  // a kerb
  ASSERT_TRUE(engine.service<engine::NavigationService>().build(input, {}));
  g = engine::GameObject::create("Planner");
  g->transform().setPosition({0, 0, -10});
  auto* agent = g->addComponent<engine::NavMeshAgent>([](engine::NavMeshAgent& a) {
    a.updatePosition = false;
    a.updateRotation = false;
    a.speed = 3;
    a.acceleration = 100;
  });
  mover = g->addComponent<ui::CharacterMover>();
  brain = g->addComponent<Brain>();
  brain->asking = false;
  engine.step(kFrame);
  const Vector3 target{0, 0.2f, 10};
  ASSERT_TRUE(agent->setDestination(target));
  const Vector3 asked = agent->destination();
  float highest = -1;
  for (int i = 0; i < 1000 && math::distance(position(), agent->destination()) > 0.3f; ++i) {
    brain->asking = !agent->pathPending();
    if (brain->asking) {
      ASSERT_TRUE(agent->hasPath()) << "frame " << i;
    }
    brain->velocity = agent->desiredVelocity() * 0.5f;
    engine.step(kFrame);
    // The agent is told where the body is: it never runs ahead of it.
    EXPECT_LT(math::distance(agent->nextPosition(), position()), 0.2f) << "frame " << i;
    highest = std::max(highest, position().y);
  }
  EXPECT_LT(math::distance(position(), target), 0.35f);
  EXPECT_EQ(agent->destination(), asked);  // never asked anew
  // Up on the kerb, at the mesh's height there (the mesh smooths a kerb into a slope).
  EXPECT_NEAR(position().y, agent->nextPosition().y, 1e-3f);
  EXPECT_GT(position().y, 0.05f);
  EXPECT_LT(highest, 0.3f);
}

}  // namespace
