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
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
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

// A pedestrian's body (kinematic, a capsule 1.8 high and 0.3 round) on a ground slab, next to a
// parked 1500 kg car whose near side is at z = -2.
class SolidWalk : public Mover {
 protected:
  SolidWalk() {
    engine.addService<engine::PhysicsWorld>();
    engine::GameObject* ground = engine::GameObject::create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->setSize({60, 1, 60});
    car = engine::GameObject::create("Car");
    car->transform().setPosition({0, 0.75f, 0});
    car->addComponent<engine::BoxCollider>()->setSize({2, 1.5f, 4});
    carBody = car->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) { b.setMass(1500); });
    g->transform().setPosition({0, 0, -5});
    g->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) {
      b.setIsKinematic(true);
      b.setUseGravity(false);
    });
    g->addComponent<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
      c.setCenter({0, 0.9f, 0});
      c.setRadius(0.3f);
      c.setHeight(1.8f);
    });
    // The car settles on the ground before anyone walks.
    for (int i = 0; i < 50; ++i) engine.step(kFrame);
    parked = car->transform().position();
  }
  // Walks and tracks how close the body's axis came to the car's footprint.
  void walkTowardTheCar(const Vector3& velocity, float seconds) {
    brain->velocity = velocity;
    brain->asking = true;
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
      // Kept awake, as a vehicle with its engine running is: a sleeping body is not pushed.
      carBody->wakeUp();
      engine.step(kFrame);
      const float dx = std::max(std::fabs(position().x) - 1.0f, 0.0f);
      const float dz = std::max(std::fabs(position().z) - 2.0f, 0.0f);
      clearance = std::min(clearance, std::sqrt(dx * dx + dz * dz));
    }
    brain->asking = false;
  }
  void expectTheCarStayedPut() {
    EXPECT_LT(math::distance(car->transform().position(), parked), 0.01f);
    EXPECT_LT(math::magnitude(carBody->velocity()), 0.05f);
  }

  engine::GameObject* car = nullptr;
  engine::Rigidbody* carBody = nullptr;
  Vector3 parked{0};
  float clearance = 100;  // the least distance from the walker's axis to the car's footprint
};

TEST_F(SolidWalk, WalkingHeadOnIntoAParkedCarStepsRoundItAndTheCarStays) {
  walkTowardTheCar({0, 0, 2}, 1.2f);  // 2.4 m asked, 2.7 m free: not there yet
  EXPECT_NEAR(position().x, 0.0f, 1e-3f);
  walkTowardTheCar({0, 0, 2}, 4.8f);
  expectTheCarStayedPut();
  EXPECT_GE(clearance, 0.3f - 0.02f);  // the capsule never went into the car
  // Pressed against its side it stepped aside, past the corner and on beside the car: a car
  // that stopped for a pedestrian is not kept waiting for ever.
  EXPECT_GT(std::fabs(position().x), 1.0f + 0.3f - 0.02f);
  EXPECT_GT(position().z, -2.0f);
}

TEST_F(SolidWalk, AnAngledWalkSlidesAlongTheCarsSide) {
  g->transform().setPosition({-1, 0, -5});
  walkTowardTheCar(Vector3{1, 0, 2} * 0.9f, 3.0f);  // 2.7 m across, 5.4 m toward the car
  expectTheCarStayedPut();
  // Rounding the corner the cast's edge contact is a centimetre or so loose.
  EXPECT_GE(clearance, 0.3f - 0.02f);
  // Kept the way across along the side; past the corner it goes on toward the car's far end.
  EXPECT_GT(position().x, 1.5f);
  EXPECT_GT(position().z, -2.0f);
}

// What does not block: nothing in the way, a trigger volume, a car on a layer the mover ignores.
struct OpenCase {
  const char* what;
  bool trigger;         // the car is a trigger volume
  bool carAway;         // the car is moved far off
  bool maskedOut;       // the mover's mask leaves out the car's layer
};

class OpenWalk : public SolidWalk, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenWalk, WalksAllTheWayAsked) {
  const OpenCase& c = GetParam();
  if (c.trigger) car->getComponent<engine::BoxCollider>()->setIsTrigger(true);
  if (c.trigger) carBody->setIsKinematic(true);  // a volume, not a falling box
  if (c.carAway) {
    carBody->setIsKinematic(true);
    car->transform().setPosition({40, 0.75f, 40});
  }
  if (c.maskedOut) {
    car->setLayer(9);
    mover->collisionMask = ~(1 << 9);
    carBody->setIsKinematic(true);  // shoved or not, here it only must not block
  }
  walkTowardTheCar({0, 0, 2}, 3.0f);
  EXPECT_NEAR(position().z, 1.0f, 1e-3f) << c.what;
  EXPECT_NEAR(position().x, 0.0f, 1e-4f) << c.what;
  EXPECT_NEAR(math::magnitude(mover->lastVelocity()), 2.0f, 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenWalk,
                         ::testing::Values(OpenCase{"open ground", false, true, false},
                                           OpenCase{"through a trigger", true, false, false},
                                           OpenCase{"car on an ignored layer", false, false,
                                                    true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
