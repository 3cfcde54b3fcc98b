// The player's capsule on a real physics world: walls stop it flush and it slides along them,
// steps and slopes are climbed only within their limits, a jump peaks at v² / 2g and lands, and
// a moving platform carries it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kits/shooter/ThirdPersonController.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

namespace math = engine::math;
using engine::Vector3;
using shootertest::kRadius;
using shootertest::simulate;

// The engine is a member, so it is built before SetUp creates objects and each test gets a fresh
// world.
class Locomotion : public ::testing::Test {
 protected:
  // Ten steps let the player drop the 2 cm that addPlayer leaves under its feet, so each test
  // starts grounded and at rest.
  void SetUp() override {
    shootertest::addGround();
    player = shootertest::addPlayer(Vector3{0, 0, 0});
    simulate(engine, 0.2f);  // settle onto the ground
  }
  Vector3 feet() const { return player.object->transform().position(); }

  shootertest::ShooterEngine engine;
  shootertest::Player player;
};

TEST_F(Locomotion, StandsOnTheGroundAndRunsAtRunSpeed) {
  EXPECT_TRUE(player.controller->isGrounded());
  EXPECT_NEAR(feet().y, 0.0f, 0.03f);
  player.controller->moveInput = Vector3{0, 0, 1};
  simulate(engine, 1.0f);
  EXPECT_NEAR(player.controller->speed(), player.controller->runSpeed, 0.05f);
  EXPECT_NEAR(feet().y, 0.0f, 0.03f);
  EXPECT_NEAR(feet().x, 0.0f, 1e-3f);
  // Facing turns toward the way it walks.
  EXPECT_GT(glm::dot(player.object->transform().forward(), Vector3{0, 0, 1}), 0.99f);
}

TEST_F(Locomotion, WalksIntoAWallAndStopsFlush) {
  const float wallX = 2.5f;
  // Centred half its thickness beyond wallX, which puts the near face exactly on that plane.
  shootertest::addBox(Vector3{wallX + 0.5f, 1.5f, 0}, Vector3{1, 3, 10}, "Wall");
  player.controller->moveInput = Vector3{1, 0, 0};
  simulate(engine, 2.0f);
  const float gap = shootertest::gapToWallX(*player.object, wallX);
  EXPECT_GE(gap, 0.0f);
  // The capsule may keep a small clearance, so its centre has to stop between x = 2.16 and x =
  // 2.2.
  EXPECT_LE(gap, 0.04f);
  EXPECT_NEAR(feet().z, 0.0f, 1e-3f);
  EXPECT_TRUE(player.controller->isGrounded());
  // Pushing on does not squeeze it into the wall.
  simulate(engine, 1.0f);
  EXPECT_GE(shootertest::gapToWallX(*player.object, wallX), 0.0f);
  EXPECT_LT(player.controller->speed(), 0.1f);
}

TEST_F(Locomotion, SlidesAlongAWallWhenWalkingIntoItAtAnAngle) {
  const float wallX = 2.5f;
  // The wall runs from z = -20 to z = 20 so that the player cannot slide off its end during the
  // test.
  shootertest::addBox(Vector3{wallX + 0.5f, 1.5f, 0}, Vector3{1, 3, 40}, "Wall");
  player.controller->moveInput = math::normalized(Vector3{1, 0, 1});
  simulate(engine, 3.0f);
  const float gap = shootertest::gapToWallX(*player.object, wallX);
  EXPECT_GE(gap, 0.0f);
  EXPECT_LE(gap, 0.04f);
  // Along the wall it keeps the share of the run speed that points along it.
  const float along = player.controller->runSpeed * std::sqrt(0.5f);
  // Of the 3 s walked only 2.5 s are demanded, which leaves room for getting up to speed.
  EXPECT_GT(feet().z, along * 2.5f);
  EXPECT_NEAR(player.controller->velocity().z, along, 0.1f);
}

struct StepCase {
  float height;
  bool climbs;
};

class Steps : public Locomotion, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsOnlyStepsWithinTheStepOffset) {
  const StepCase c = GetParam();
  // These two checks tie the cases below to the controller's setting: the offset must lie above
  // 0.29 and below 0.45. If the default moves outside that range the test stops here instead of
  // reporting a climbing error.
  ASSERT_LT(0.3f, player.controller->stepOffset + 0.01f);
  ASSERT_GT(0.45f, player.controller->stepOffset);
  // A block from z = 2 to z = 12 whose top is the step.
  shootertest::addBox(Vector3{0, c.height * 0.5f, 7}, Vector3{6, c.height, 10}, "Step");
  player.controller->moveInput = Vector3{0, 0, 1};
  simulate(engine, 2.0f);
  if (c.climbs) {
    EXPECT_NEAR(feet().y, c.height, 0.03f);
    EXPECT_GT(feet().z, 4.0f);
    EXPECT_TRUE(player.controller->isGrounded());
  } else {
    EXPECT_NEAR(feet().y, 0.0f, 0.03f);
    // A blocked capsule stops with its surface at the block's face, so its centre ends between z =
    // 1.65 and z = 1.7.
    EXPECT_LE(feet().z, 2.0f - kRadius);
    EXPECT_GT(feet().z, 2.0f - kRadius - 0.05f);
  }
}

// Two heights on each side of the step offset, with 0.3 and 0.45 as the close ones.
INSTANTIATE_TEST_SUITE_P(Heights, Steps,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.3f, true},
                                           StepCase{0.45f, false}, StepCase{0.8f, false}));

struct SlopeCase {
  float degrees;
  bool climbs;
};

class Slopes : public Locomotion, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, WalksUpOnlySlopesWithinTheLimit) {
  const SlopeCase c = GetParam();
  // The angles in the cases are chosen around 45 degrees, so a changed default has to fail here
  // first.
  ASSERT_EQ(player.controller->slopeLimit, 45.0f);
  const float startZ = 1.5f;
  shootertest::addRamp(c.degrees, startZ, 6.0f, 20.0f);
  // The ramp's face is where it should be: a ray down one metre up the slope meets it there.
  engine::RaycastHit hit;
  // Even at 70 degrees the 20 m ramp rises only to about 18.8 m, so a ray from y = 20 starts above
  // it.
  ASSERT_TRUE(engine::Physics::raycast(Vector3{0, 20, startZ + 1.0f}, math::kDown, hit, 40.0f));
  // One metre in from the low edge the height equals the tangent of the angle, about 0.36 m at 20
  // degrees and 2.75 m at 70.
  EXPECT_NEAR(hit.point.y, std::tan(c.degrees * math::kDeg2Rad), 0.02f);

  player.controller->moveInput = Vector3{0, 0, 1};
  simulate(engine, 2.0f);
  if (c.climbs) {
    EXPECT_GT(feet().y, 1.0f);
    EXPECT_TRUE(player.controller->isGrounded());
    // Standing on the slope, not hovering above it.
    ASSERT_TRUE(engine::Physics::raycast(feet() + Vector3{0, 1, 0}, math::kDown, hit, 5.0f));
    // The round bottom of the capsule touches the slope to one side of the feet, which therefore
    // hang a little above it: 0.3 * (1 / cos 40° - 1) is about 0.09 m. The limit leaves room for
    // that.
    EXPECT_LT(feet().y - hit.point.y, 0.15f);
  } else {
    EXPECT_LT(feet().y, 0.1f);
    // The capsule's side meets the ramp before its centre gets there, so the feet stay short of
    // the low edge.
    EXPECT_LT(feet().z, startZ);
    // Pushing on for longer still gets nowhere.
    simulate(engine, 2.0f);
    EXPECT_LT(feet().y, 0.1f);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, Slopes,
                         ::testing::Values(SlopeCase{20.0f, true}, SlopeCase{40.0f, true},
                                           SlopeCase{55.0f, false}, SlopeCase{70.0f, false}));

TEST_F(Locomotion, JumpPeaksAtTheBallisticHeightAndLands) {
  const float v = player.controller->jumpSpeed;
  // Gravity points down, so the sign is turned to get a positive g for the height formula.
  const float g = -engine::Physics::gravity().y;
  const float start = feet().y;
  player.controller->jump();
  float apex = start;
  bool leftGround = false;
  // At most 200 steps, or 4 s, so a jump that never lands fails the checks below instead of
  // hanging.
  for (int i = 0; i < 200; ++i) {
    engine.step(shootertest::kStep);
    apex = std::max(apex, feet().y);
    // Remembers that the player has been in the air. Without it, a step that still reports the
    // player as grounded just after jump() would end the loop before the jump began.
    leftGround = leftGround || !player.controller->isGrounded();
    if (leftGround && player.controller->isGrounded()) break;
  }
  EXPECT_TRUE(leftGround);
  // With v = 5 and g = 10, for example, the peak would be 1.25 m above the start.
  EXPECT_NEAR(apex - start, v * v / (2 * g), 0.01f);
  EXPECT_TRUE(player.controller->isGrounded());
  EXPECT_NEAR(feet().y, start, 0.03f);
}

TEST_F(Locomotion, JumpWithRunUpCarriesOnForward) {
  player.controller->moveInput = Vector3{0, 0, 1};
  simulate(engine, 0.5f);
  const float z0 = feet().z;
  player.controller->jump();
  simulate(engine, 0.1f);
  EXPECT_FALSE(player.controller->isGrounded());
  simulate(engine, 1.5f);
  EXPECT_TRUE(player.controller->isGrounded());
  // The jump and landing take 1.6 s in all, so losing the run speed in the air or on touchdown
  // would miss this distance.
  EXPECT_GT(feet().z - z0, player.controller->runSpeed * 1.5f);
}

// Moves its object along +x at `speed`, the way a scene moves a lift or a ferry.
class Mover : public engine::Component {
 public:
  float speed = 2.0f;
  // Picks one of two ways to move, and each callback returns or skips when the other is chosen;
  // running both would double the speed. The body path needs a Rigidbody on the same object.
  bool byBody = true;
  void fixedUpdate() override {
    if (!byBody) return;
    auto* b = getComponent<engine::Rigidbody>();
    b->movePosition(transform().position() + Vector3{speed * engine::Time::deltaTime(), 0, 0});
  }
  void update() override {
    if (!byBody)
      transform().translate(Vector3{speed * engine::Time::deltaTime(), 0, 0}, engine::Space::World);
  }
};

// Builds its own scene rather than using Locomotion, because the deck has to be in place before
// the player is put on it. The parameter becomes Mover::byBody.
class Platforms : public ::testing::TestWithParam<bool> {};

TEST_P(Platforms, CarriesTheCharacterStandingOnIt) {
  shootertest::ShooterEngine engine;
  shootertest::addGround();
  // Half a metre thick around y = 0.75, so the top is at y = 1, where the player's feet go, and
  // the underside clears the ground.
  engine::GameObject* deck = shootertest::addBox(Vector3{0, 0.75f, 0}, Vector3{4, 0.5f, 4}, "Deck");
  auto* body = deck->addComponent<engine::Rigidbody>();
  body->setIsKinematic(true);
  auto player = shootertest::addPlayer(Vector3{0, 1.0f, 0});
  simulate(engine, 0.3f);
  ASSERT_TRUE(player.controller->isGrounded());
  // Makes sure the player stands on the deck itself before it starts to move.
  ASSERT_EQ(player.controller->groundTransform(), &deck->transform());
  // Taken after settling, so the later comparison shows only the drift that the ride adds.
  const float offset = player.object->transform().position().x - deck->transform().position().x;

  auto* mover = deck->addComponent<Mover>([&](Mover& m) { m.byBody = GetParam(); });
  simulate(engine, 2.0f);
  EXPECT_NEAR(deck->transform().position().x, mover->speed * 2.0f, 0.1f);
  const Vector3 p = player.object->transform().position();
  EXPECT_NEAR(p.x - deck->transform().position().x, offset, 0.1f);
  EXPECT_NEAR(p.y, 1.0f, 0.03f);
  EXPECT_TRUE(player.controller->isGrounded());
  // Its own speed over the deck stays zero.
  EXPECT_LT(player.controller->speed(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(MovedByBodyOrByTransform, Platforms, ::testing::Values(true, false));

// moveInput stays set throughout, so only the disabled component can account for the player
// stopping.
TEST_F(Locomotion, DisabledLocomotionStandsStill) {
  player.controller->moveInput = Vector3{0, 0, 1};
  simulate(engine, 0.5f);
  player.controller->setEnabled(false);
  const Vector3 at = feet();
  simulate(engine, 1.0f);
  EXPECT_LT(glm::length(feet() - at), 0.02f);
}

TEST_F(Locomotion, CrouchesUnderALowCeilingAndStaysCrouchedBeneathIt) {
  // A ceiling 1.4 m up from z = 2 on.
  shootertest::addBox(Vector3{0, 1.9f, 7}, Vector3{6, 1, 10}, "Ceiling");
  player.controller->moveInput = Vector3{0, 0, 1};
  simulate(engine, 1.0f);
  // The underside is at 1.9 - 0.5 = 1.4 m, lower than the 1.8 m capsule.
  EXPECT_LT(feet().z, 2.0f);  // standing, the head does not fit
  player.controller->crouchInput = true;
  simulate(engine, 2.0f);
  EXPECT_TRUE(player.controller->isCrouching());
  EXPECT_GT(feet().z, 3.0f);
  player.controller->moveInput = Vector3{0};
  player.controller->crouchInput = false;
  simulate(engine, 0.5f);
  // The crouch button is up, but the player is still under the ceiling, so standing up has to be
  // refused for lack of room.
  EXPECT_TRUE(player.controller->isCrouching());
}

}  // namespace
