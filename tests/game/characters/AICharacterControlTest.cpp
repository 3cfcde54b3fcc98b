// The pedestrian's brain on a real walkway and a real physics world: wandering at half speed,
// the blows of melee hit boxes and bullets, the blocking pause and the flight, cars that run
// people over, one death per pedestrian and the police it brings, and the ragdoll it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "kits/shooter/MeleeHitBox.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/ProjectileRay.h"
#include "tests/game/characters/StreetTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using streettest::kFrame;
namespace math = engine::math;

constexpr const char* kDeadBody = "templates/DeadBody.json";

class Pedestrians : public streettest::StreetScene {
 protected:
  // A melee hit box with `value` as its damage percentage, beside the pedestrian at `at`;
  // swing() switches it on for one frame, as a fist's animation does.
  shooter::MeleeHitBox* fist(int value, const Vector3& at = {0.2f, 1.0f, 0}) {
    GameObject* g = GameObject::create("Fist");
    g->transform().setPosition(at);
    g->addComponent<engine::SphereCollider>([](engine::SphereCollider& s) { s.setRadius(0.15f); });
    return g->addComponent<shooter::MeleeHitBox>(
        [&](shooter::MeleeHitBox& h) { h.damagePercentage = value; });
  }
  void swing(shooter::MeleeHitBox& hitBox) {
    hitBox.setActive(true);
    engine.step(kFrame);
    hitBox.setActive(false);
    engine.step(kFrame);
  }
  // A shot straight through the pedestrian's chest, dealing `damage`.
  void shoot(const AICharacterControl& target, float damage, GameObject* shooter = nullptr) {
    shoot(target.gameObject(), damage, shooter);
  }
  void shoot(const GameObject& target, float damage, GameObject* shooter = nullptr) {
    shooter::ProjectileSettings s;
    s.shooter = shooter;
    s.minDamage = s.maxDamage = damage;
    const Vector3 at = target.transform().position() + Vector3(0, 1.2f, 0);
    s.startPosition = at + Vector3(0, 0, -5);
    shooter::ProjectileRay::fire(s, s.startPosition, at + Vector3(0, 0, 5));
  }
  // A car body tagged "Vehicle" driving at `speed` along +x into whatever stands at the origin.
  engine::Rigidbody* car(float speed, const char* tag = "Vehicle") {
    GameObject* g = GameObject::create("Car");
    g->setTag(tag);
    g->transform().setPosition({-2.2f, 0.9f, 0});
    g->addComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.setSize({2, 1.4f, 1.8f});
    });
    auto* body = g->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) {
      b.setMass(1200);
      b.setUseGravity(false);
    });
    body->setVelocity({speed, 0, 0});
    return body;
  }
};

// ---- Blows and health.

struct MeleeCase {
  int hitBoxValue;
  int hitsSurvived;  // the next one kills
};

class MeleeDamage : public Pedestrians, public ::testing::WithParamInterface<MeleeCase> {};

TEST_P(MeleeDamage, KillsOnlyOnceHealthFallsBelowZero) {
  floor();
  registry(1);
  player();
  AICharacterControl* p = pedestrian();
  shooter::MeleeHitBox* hitBox = fist(GetParam().hitBoxValue);
  engine.step(kFrame);
  for (int i = 0; i < GetParam().hitsSurvived; ++i) {
    swing(*hitBox);
    ASSERT_FALSE(fell(p)) << "hit " << i + 1;
  }
  EXPECT_FLOAT_EQ(
      p->currentHealth,
      100.0f - GetParam().hitsSurvived *
                   static_cast<float>(GetParam().hitBoxValue < 0 ? 10 : GetParam().hitBoxValue));
  swing(*hitBox);
  EXPECT_TRUE(fell(p));
  EXPECT_EQ(police->calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeleeDamage,
                         ::testing::Values(MeleeCase{10, 10},  // the tenth leaves exactly 0
                                           MeleeCase{-1, 10},  // a negative value deals 10
                                           MeleeCase{-50, 10}, MeleeCase{25, 4}, MeleeCase{40, 2}));

TEST_F(Pedestrians, OwnHitBoxesAndUntaggedTouchesDoNotHurt) {
  floor();
  registry(1);
  AICharacterControl* p = pedestrian();
  // A fighter's own fist, inside its own body.
  GameObject* own = GameObject::create("OwnFist");
  own->transform().setParent(&p->transform(), false);
  own->transform().setLocalPosition({0.2f, 1.0f, 0});
  own->addComponent<engine::SphereCollider>([](engine::SphereCollider& s) { s.setRadius(0.15f); });
  auto* ownBox = own->addComponent<shooter::MeleeHitBox>(
      [](shooter::MeleeHitBox& h) { h.damagePercentage = 50; });
  engine.step(kFrame);
  swing(*ownBox);
  swing(*ownBox);
  swing(*ownBox);
  EXPECT_FLOAT_EQ(p->currentHealth, 100.0f);
  EXPECT_FALSE(p->isHitted);
}

TEST_F(Pedestrians, TwoBulletsInOneFrameKillOnceAndCallThePoliceOnce) {
  floor();
  AIContoller* ai = registry(3);
  player();
  AICharacterControl* p = pedestrian();
  engine.step(kFrame);
  engine::LogCapture log;
  shoot(*p, 60);
  shoot(*p, 60);
  EXPECT_TRUE(log.containsExactly("Bullet DMG: 60"));
  EXPECT_TRUE(fell(p));
  EXPECT_TRUE(p->carOn);
  EXPECT_EQ(police->calls, 1);
  EXPECT_EQ(ai->currentHumans, 2);
  // A shooting death plays the fall, not a ragdoll.
  EXPECT_EQ(p->deadBody(), nullptr);
  const engine::Ref<GameObject> body(&p->gameObject());
  engine.step(kFrame);
  EXPECT_EQ(body->getComponent<AICharacterControl>(), nullptr);  // the brain removed itself
  EXPECT_EQ(body->getComponent<engine::NavMeshAgent>(), nullptr);
  EXPECT_TRUE(body->getComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(body->getComponent<engine::CapsuleCollider>()->isTrigger());
  run(4.9f);
  EXPECT_TRUE(body);
  run(0.2f);
  EXPECT_FALSE(body);  // removed 5 s after the death
}

TEST_F(Pedestrians, EveryBeatingDeathCallsThePoliceAndEveryShotPedestrianOnce) {
  floor();
  AIContoller* ai = registry(4);
  player();
  AICharacterControl* beaten[2] = {pedestrian({0, 0, 0}), pedestrian({6, 0, 0})};
  AICharacterControl* shot[2] = {pedestrian({-6, 0, 5}), pedestrian({6, 0, 5})};
  shooter::MeleeHitBox* fists[2] = {fist(60, {0.2f, 1.0f, 0}), fist(60, {6.2f, 1.0f, 0})};
  engine.step(kFrame);
  for (int round = 0; round < 2; ++round)
    for (shooter::MeleeHitBox* f : fists) swing(*f);
  EXPECT_TRUE(fell(beaten[0]) && fell(beaten[1]));
  EXPECT_EQ(police->calls, 2);
  for (AICharacterControl* p : shot) {
    shoot(*p, 150);
    shoot(*p, 150);
  }
  EXPECT_TRUE(fell(shot[0]) && fell(shot[1]));
  EXPECT_EQ(police->calls, 4);
  EXPECT_EQ(ai->currentHumans, 0);
}

TEST_F(Pedestrians, ThePoliceComeOnlyForThePlayersShots) {
  floor();
  AIContoller* ai = registry(4);
  GameObject* pl = player({10, 0, 10});
  GameObject* enemy = GameObject::create("Enemy");
  enemy->transform().setPosition({-10, 0, -10});
  // A tank that nobody sits in, and one the player drives: the player sits under its seat.
  GameObject* emptyTank = GameObject::create("EmptyTank");
  GameObject* tank = GameObject::create("Tank");
  GameObject* seat = GameObject::create("Seat");
  seat->transform().setParent(&tank->transform(), false);
  AICharacterControl* shotByEnemy = pedestrian({0, 0, 0});
  AICharacterControl* shotByEmptyTank = pedestrian({-5, 0, 0});
  AICharacterControl* shotByPlayer = pedestrian({5, 0, 0});
  AICharacterControl* shotFromTheTank = pedestrian({-10, 0, 0});
  engine.step(kFrame);
  shoot(*shotByEnemy, 200, enemy);
  shoot(*shotByEmptyTank, 200, emptyTank);
  EXPECT_TRUE(fell(shotByEnemy) && fell(shotByEmptyTank));
  EXPECT_EQ(police->calls, 0);
  EXPECT_EQ(ai->currentHumans, 2);  // counted out all the same
  shoot(*shotByPlayer, 200, pl);
  EXPECT_TRUE(fell(shotByPlayer));
  EXPECT_EQ(police->calls, 1);
  pl->transform().setParent(&seat->transform(), true);
  shoot(*shotFromTheTank, 200, tank);
  EXPECT_TRUE(fell(shotFromTheTank));
  EXPECT_EQ(police->calls, 2);
}

// A street fighter swings at the player; a pedestrian beside the player takes nothing from it,
// while the player's own bat, carried in the hand, hurts and kills.
TEST_F(Pedestrians, OnlyThePlayersBlowsHurtAFightersFistSparesTheBystander) {
  floor();
  AIContoller* ai = registry(2);
  GameObject* pl = player({5, 0, 0});
  AICharacterControl* bystander = pedestrian({0, 0, 0});
  GameObject* fighter = GameObject::create("Fighter");
  fighter->transform().setPosition({1.2f, 0, 0});
  auto* fists = fighter->addComponent<shooter::MeleeWeapon>();
  shooter::MeleeHitBox* fighterFist = fist(100, {0.2f, 1.0f, 0});
  fighterFist->weapon = fists;
  GameObject* bat = GameObject::create("Bat");
  bat->transform().setParent(&pl->transform(), false);
  auto* batWeapon = bat->addComponent<shooter::MeleeWeapon>();
  shooter::MeleeHitBox* batBox = fist(60, {-0.2f, 1.0f, 0});
  batBox->weapon = batWeapon;
  engine.step(kFrame);
  for (int i = 0; i < 3; ++i) swing(*fighterFist);
  EXPECT_FLOAT_EQ(bystander->currentHealth, 100.0f);
  EXPECT_FALSE(bystander->isHitted);
  EXPECT_FALSE(bystander->isBlocking());
  swing(*batBox);
  EXPECT_FLOAT_EQ(bystander->currentHealth, 40.0f);
  EXPECT_TRUE(bystander->isHitted);
  swing(*batBox);
  EXPECT_TRUE(fell(bystander));
  EXPECT_EQ(police->calls, 1);
  EXPECT_EQ(ai->currentHumans, 1);
}

TEST_F(Pedestrians, ABlowAndABulletInOneStepGiveOneDeath) {
  floor();
  AIContoller* ai = registry(2);
  player();
  AICharacterControl* p = pedestrian({0, 0, 0}, kDeadBody);
  shooter::MeleeHitBox* hitBox = fist(100);
  engine.step(kFrame);
  swing(*hitBox);  // 0 left
  hitBox->setActive(true);
  engine.step(kFrame);    // the blow kills in this step's contacts...
  shoot(*bodyOf(p), 30);  // ...and a bullet arrives after it
  EXPECT_TRUE(fell(p));
  EXPECT_EQ(police->calls, 1);
  EXPECT_EQ(ai->currentHumans, 1);
  EXPECT_EQ(engine.findObjectsOfType<engine::Rigidbody>().size(), 1u + 6u)
      << "the pedestrian's and one ragdoll of six bones, nothing else";
}

TEST_F(Pedestrians, WithoutARegistryOrPlayerTheyStillDieOnce) {
  floor();
  AICharacterControl* p = pedestrian();
  engine.step(kFrame);
  engine::LogCapture log;
  shoot(*p, 200);
  shoot(*p, 200);
  EXPECT_TRUE(fell(p));
  EXPECT_FALSE(p->carOn);                              // no player, no call
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);  // the missing registry, once
}

// ---- Reactions to a blow.

TEST_F(Pedestrians, ASecondHitCancelsThePendingTurnSoOnlyOneTurnFollowsIt) {
  floor();
  registry(1);
  GameObject* pl = player({10, 0, 0});  // to the pedestrian's right
  AICharacterControl* p = pedestrian();
  shooter::MeleeHitBox* hitBox = fist(10);
  engine.step(kFrame);
  auto facing = [&] { return p->transform().forward(); };
  ASSERT_GT(facing().z, 0.99f);
  swing(*hitBox);  // t = 0
  run(0.5f);
  swing(*hitBox);  // t = 0.54: the first turn (due at 1.0) is cancelled
  run(0.5f);       // past the first one's time
  EXPECT_GT(facing().z, 0.99f) << "the cancelled turn happened";
  run(0.5f);  // past the second one's time
  const Vector3 toPlayer = math::normalized(pl->transform().position() - p->transform().position());
  EXPECT_GT(glm::dot(facing(), toPlayer), 0.99f);
  // Only one: turned back, it stays so while still blocked.
  p->transform().setRotation(math::kIdentity);
  run(0.3f);
  EXPECT_GT(facing().z, 0.99f);
}

TEST_F(Pedestrians, BlockingStopsEveryMoveForBlockTimeThenTheyFlee) {
  floor(80);
  registry(1);
  player({30, 0, 30});
  AICharacterControl* p = pedestrian();
  auto* mover = p->getComponent<ui::CharacterMover>();
  shooter::MeleeHitBox* hitBox = fist(10);
  run(1.0f);
  ASSERT_GT(mover->moveCount(), 0);
  hitBox->transform().setPosition(p->transform().position() + Vector3(0.2f, 1.0f, 0));
  hitBox->setActive(true);
  engine.step(kFrame);
  hitBox->setActive(false);
  ASSERT_TRUE(p->isBlocking());
  const int moves = mover->moveCount();
  const Vector3 at = p->transform().position();
  run(1.96f);
  EXPECT_EQ(mover->moveCount(), moves) << "a move was asked while blocked";
  EXPECT_LT(math::distance(p->transform().position(), at), 1e-4f);
  EXPECT_FALSE(p->getComponent<engine::NavMeshAgent>()->isActiveAndEnabled());
  run(0.1f);
  EXPECT_FALSE(p->isBlocking());
  run(1.0f);
  EXPECT_GT(mover->moveCount(), moves);
  EXPECT_GT(math::distance(p->transform().position(), at), 1.0f);
}

TEST_F(Pedestrians, FleeAtFullSpeedForCoolTimeOfMovingFramesThenWalkAtHalf) {
  floor(200);
  registry(1);
  player({60, 0, 60});
  AICharacterControl* p = pedestrian();
  auto* mover = p->getComponent<ui::CharacterMover>();
  auto* agent = p->getComponent<engine::NavMeshAgent>();
  run(0.5f);
  // Walking: half the agent's wish.
  ASSERT_GT(math::magnitude(agent->desiredVelocity()), 0.5f);
  EXPECT_NEAR(math::magnitude(mover->lastVelocity()),
              0.5f * math::magnitude(agent->desiredVelocity()), 0.05f);
  p->OnBulletEffect(5, {0, 0, 1});
  EXPECT_TRUE(p->isHitted);
  // It stands for blockTime, then runs at full speed, counting only the frames that move, until
  // coolTime of them.
  int movingFrames = 0;
  for (int frames = 0; frames < 3000 && !p->isCooled; ++frames) {
    const float counted = p->coolCounter;
    const int before = mover->moveCount();
    const float wanted = math::magnitude(agent->desiredVelocity());
    engine.step(kFrame);
    if (p->coolCounter > counted || p->isCooled) ++movingFrames;
    if (mover->moveCount() > before && wanted > 0.5f) {
      EXPECT_NEAR(math::magnitude(mover->lastVelocity()), wanted, 0.05f);
    }
  }
  const float fleeing = static_cast<float>(movingFrames) * kFrame;
  // Walking again.
  for (int frames = 0; frames < 100; ++frames) {
    const int before = mover->moveCount();
    const float wanted = math::magnitude(agent->desiredVelocity());
    engine.step(kFrame);
    if (mover->moveCount() > before && wanted > 0.5f) {
      EXPECT_NEAR(math::magnitude(mover->lastVelocity()), 0.5f * wanted, 0.05f);
    }
  }
  EXPECT_NEAR(fleeing, p->coolTime, 1.5f * kFrame);
  EXPECT_FALSE(p->isHitted);
  EXPECT_TRUE(p->isCooled);
  EXPECT_EQ(p->coolCounter, 0.0f);
}

// ---- Wandering.

TEST_F(Pedestrians, TheSearchRadiusIsAHundredthOfTheMeshDiagonal) {
  floor(200, true);
  AICharacterControl* p = pedestrian();
  engine.step(kFrame);
  ASSERT_GE(p->boundsSize, 0.0f);
  EXPECT_NEAR(p->minBoundsPoint.x, -100.0f, 0.5f);
  EXPECT_NEAR(p->maxBoundsPoint.z, 100.0f, 0.5f);
  EXPECT_NEAR(p->boundsSize / 100.0f, 2.83f, 0.01f);
  for (int i = 0; i < 50; ++i) {
    auto target = p->GetRandomTargetPoint();
    ASSERT_TRUE(target);  // every draw over a full floor lies on it
    EXPECT_LE(std::abs(target->x), 100.0f);
    EXPECT_LE(std::abs(target->z), 100.0f);
  }
}

TEST_F(Pedestrians, DrawsFarFromAnyWalkwayFindNothingAndSetNoDestination) {
  // Two small islands in opposite corners of a 200 x 200 box: most draws land in between.
  engine::NavMeshBuildInput input;
  input.addBox({-95, -0.1f, -95}, {10, 0.2f, 10}, engine::NavMesh::kWalkableArea);
  input.addBox({95, -0.1f, 95}, {10, 0.2f, 10}, engine::NavMesh::kWalkableArea);
  ASSERT_TRUE(engine.service<engine::NavigationService>().build(input, {}));
  AICharacterControl* p = pedestrian({-95, 0, -95});
  engine.step(kFrame);
  int found = 0, missed = 0;
  for (int i = 0; i < 200; ++i) {
    auto target = p->GetRandomTargetPoint();
    if (!target) {
      ++missed;
      continue;
    }
    ++found;
    EXPECT_TRUE(std::abs(target->x) >= 89.0f && std::abs(target->z) >= 89.0f) << target->x;
  }
  EXPECT_GT(missed, 150);
  EXPECT_GE(found + missed, 200);
}

TEST_F(Pedestrians, WithoutAMeshNoDestinationIsSetAndNothingTurnsInfinite) {
  registry(1);
  AICharacterControl* p = pedestrian({3, 0, 4});
  run(1.0f);
  EXPECT_FALSE(p->GetRandomTargetPoint());
  EXPECT_LT(p->boundsSize, 0.0f);  // not computed yet: a later bake is still seen
  EXPECT_TRUE(std::isfinite(p->minBoundsPoint.x) && std::isfinite(p->maxBoundsPoint.x));
  const Vector3 at = p->transform().position();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
  EXPECT_LT(math::distance(at, {3, 0, 4}), 1e-4f);
  // The mesh arrives later: the box is taken then and walking begins.
  floor(40);
  run(2.0f);
  EXPECT_GT(p->boundsSize, 0.0f);
  EXPECT_GT(math::distance(p->transform().position(), {3, 0, 4}), 0.5f);
}

TEST_F(Pedestrians, TheyWanderBetweenWalkwayPointsAtHalfTheAgentsSpeed) {
  floor(60);
  AICharacterControl* p = pedestrian();
  auto* agent = p->getComponent<engine::NavMeshAgent>();
  Vector3 last = p->transform().position();
  float travelled = 0, fastest = 0;
  std::vector<Vector3> targets;
  for (int i = 0; i < 1500; ++i) {
    engine.step(kFrame);
    const Vector3 now = p->transform().position();
    const float step = glm::length(Vector3(now.x - last.x, 0, now.z - last.z));
    travelled += step;
    fastest = std::max(fastest, step / kFrame);
    last = now;
    if (targets.empty() || math::distance(targets.back(), agent->destination()) > 0.01f)
      targets.push_back(agent->destination());
    ASSERT_LE(std::abs(now.x), 30.0f);
    ASSERT_LE(std::abs(now.z), 30.0f);
  }
  EXPECT_GT(targets.size(), 2u);  // reached one target and took another
  EXPECT_GT(travelled, 20.0f);
  EXPECT_LE(fastest, 0.5f * agent->speed + 0.05f);
}

// A pedestrian alone on a patch of walkway that no other walkway joins: every target drawn on
// the big walkway beside it gives a path that ends where it stands. It tries again twice a
// second, not every frame; one on the big walkway keeps walking from target to target.
TEST_F(Pedestrians, OneThatCannotGetAnywhereAsksForATargetTwiceASecond) {
  engine::NavMeshBuildInput input;
  input.addBox({0, -0.1f, 0}, {40, 0.2f, 40}, engine::NavMesh::kWalkableArea);
  input.addBox({36, -0.1f, 36}, {3, 0.2f, 3}, engine::NavMesh::kWalkableArea);
  ASSERT_TRUE(engine.service<engine::NavigationService>().build(input, {}));
  AICharacterControl* stuck = pedestrian({36, 0, 36});
  AICharacterControl* walker = pedestrian({0, 0, 0});
  struct Count {
    engine::NavMeshAgent* agent;
    std::vector<Vector3> targets;
  } counts[2] = {{stuck->getComponent<engine::NavMeshAgent>(), {}},
                 {walker->getComponent<engine::NavMeshAgent>(), {}}};
  const int frames = static_cast<int>(6.0f / kFrame);
  for (int i = 0; i < frames; ++i) {
    engine.step(kFrame);
    for (Count& c : counts)
      if (c.targets.empty() || math::distance(c.targets.back(), c.agent->destination()) > 1e-3f)
        c.targets.push_back(c.agent->destination());
  }
  EXPECT_LT(math::distance(stuck->transform().position(), Vector3(36, 0, 36)), 1.5f);
  // The first target, then one per retry (the draws that find no walkway take no turn).
  const float retries = 6.0f / characters::WanderTarget::kStuckRetry;
  EXPECT_GE(counts[0].targets.size(), 3u);
  EXPECT_LE(static_cast<float>(counts[0].targets.size()), retries + 2.0f);
  EXPECT_GE(counts[1].targets.size(), 2u);
  EXPECT_GT(math::distance(walker->transform().position(), Vector3(0)), 3.0f);
}

// ---- Run over.

struct RunOverCase {
  float speed;
  bool dies;
};

class RunOver : public Pedestrians, public ::testing::WithParamInterface<RunOverCase> {};

TEST_P(RunOver, OnlyACarFasterThanFiveKills) {
  // No walkway: the pedestrian stands in the car's way.
  AIContoller* ai = registry(1);
  player();
  AICharacterControl* p = pedestrian({0, 0, 0}, kDeadBody);
  engine.step(kFrame);
  engine::Rigidbody* body = car(GetParam().speed);
  for (int i = 0; i < 50 && !fell(p); ++i) engine.step(kFrame);
  EXPECT_EQ(fell(p), GetParam().dies);
  EXPECT_EQ(ai->currentHumans, GetParam().dies ? 0 : 1);
  EXPECT_EQ(police->calls, 0);  // cars never call the police
  if (!GetParam().dies) return;
  // Thrown away from the car.
  GameObject* thrown = ragdoll();
  ASSERT_NE(thrown, nullptr);
  const Vector3 away =
      math::normalized(bodyOf(p)->transform().position() - body->transform().position());
  for (engine::Rigidbody* bone : thrown->getComponentsInChildren<engine::Rigidbody>())
    EXPECT_GT(glm::dot(math::normalized(bone->velocity()), away), 0.9f) << bone->name();
}

INSTANTIATE_TEST_SUITE_P(Speeds, RunOver,
                         ::testing::Values(RunOverCase{5.0f, false}, RunOverCase{5.01f, true},
                                           RunOverCase{2.0f, false}, RunOverCase{12.0f, true}));

TEST_F(Pedestrians, AFastBodyThatIsNoVehicleKillsNobody) {
  registry(1);
  AICharacterControl* p = pedestrian();
  engine.step(kFrame);
  car(12.0f, "Untagged");
  run(1.0f);
  EXPECT_FALSE(fell(p));
}

// ---- The ragdoll.

struct ImpulseCase {
  Vector3 hitter;    // where the fist is, relative to the pedestrian's feet
  Vector3 expected;  // the way the bones fly
};

class RagdollImpulse : public Pedestrians, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(RagdollImpulse, BonesFlyAwayFromTheLastBlowOrUpWhenItCameFromWithin) {
  floor();
  registry(1);
  player();
  AICharacterControl* p = pedestrian({0, 0, 0}, kDeadBody);
  p->totalHealth = 5;
  const float force = p->ragdollForce;
  shooter::MeleeHitBox* hitBox = fist(10, GetParam().hitter);
  engine.step(kFrame);
  hitBox->setActive(true);
  engine.step(kFrame);
  ASSERT_TRUE(fell(p));
  GameObject* thrown = ragdoll();
  ASSERT_NE(thrown, nullptr);
  const auto bones = thrown->getComponentsInChildren<engine::Rigidbody>();
  ASSERT_EQ(bones.size(), 6u);
  for (engine::Rigidbody* bone : bones) {
    const Vector3 v = bone->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_GT(glm::dot(math::normalized(v), GetParam().expected), 0.99f) << bone->name();
    // ragdollForce is the impulse: speed = force / mass.
    EXPECT_NEAR(math::magnitude(v) * bone->mass(), force, 0.5f) << bone->name();
  }
  // The body stands where the pedestrian stood and its renderers took over.
  EXPECT_LT(math::distance(thrown->transform().position(), bodyOf(p)->transform().position()),
            1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, RagdollImpulse,
    ::testing::Values(ImpulseCase{{0.25f, 0, 0}, {-1, 0, 0}},  // from the right, thrown left
                      ImpulseCase{{0, 0, -0.25f}, {0, 0, 1}},  // from behind, thrown forward
                      ImpulseCase{{0, 0, 0}, {0, 1, 0}}));     // from the same point: up

TEST_F(Pedestrians, AMissingDeadBodyOrBloodTemplateSkipsTheEffect) {
  floor();
  registry(2);
  player();
  AICharacterControl* p = pedestrian({0, 0, 0}, "templates/NoSuchBody.json");
  p->bloodParticle = "templates/NoSuchBlood.json";
  shooter::MeleeHitBox* hitBox = fist(60);
  engine.step(kFrame);
  engine::LogCapture log;
  swing(*hitBox);
  swing(*hitBox);
  EXPECT_TRUE(fell(p));
  EXPECT_EQ(ragdoll(), nullptr);
  EXPECT_EQ(police->calls, 1);
}

}  // namespace
