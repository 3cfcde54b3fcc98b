// The street as the scene peoples it: free roamers, fighters' limbs and reach, the population
// kept at the registry's cap around the player, and the game's own pedestrian and fighter
// templates walking, fighting, falling and leaving a ragdoll dressed like them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/FightwithPlayer.h"
#include "game/characters/FreeRoamingAI.h"
#include "game/characters/PedestrianSpawner.h"
#include "game/characters/StreetFighter.h"
#include "game/characters/StreetLife.h"
#include "game/city/HumanoidFigure.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/MeleeHitBox.h"
#include "kits/shooter/ProjectileRay.h"
#include "tests/game/characters/StreetTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using streettest::kFrame;
namespace math = engine::math;

// Runs street characters through whole scenes: roamers that wander and get run over, fighters'
// limb colliders and reach, a spawner that holds the population at a cap, and the real templates
// from walking to ragdoll. The fixture's helpers build cars, roamers, a solid player and template
// characters, and the tests then step the engine and read the outcome. The registry's head count
// and the police call counter are the shared state that spawning and deaths act on, so many tests
// check them beside the characters. A registry has to be created before the spawner's first step,
// or nobody appears.
class Street : public streettest::StreetScene {
 protected:
  // A moving car body tagged "Vehicle", as in the pedestrian tests.
  engine::Rigidbody* car(float speed) {
    GameObject* g = GameObject::create("Car");
    g->setTag("Vehicle");
    // The body is 2 m long, so its front starts at x = -1.2, which leaves 0.9 m to the capsule of
    // a roamer at the origin. Its underside is 0.9 - 0.7 = 0.2 m up.
    g->transform().setPosition({-2.2f, 0.9f, 0});
    g->addComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.setSize({2, 1.4f, 1.8f});
    });
    auto* body = g->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) {
      b.setMass(1200);
      // Without gravity the car does not sink or drag on the ground before the impact, so it
      // arrives at the speed the case asks for.
      b.setUseGravity(false);
    });
    body->setVelocity({speed, 0, 0});
    return body;
  }
  // A roamer driven by the agent, with two ragdoll bones resting under "Bones".
  FreeRoamingAI* roamer(const Vector3& at = {0, 0, 0}) {
    GameObject* g = GameObject::create("Roamer");
    g->transform().setPosition(at);
    g->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) { b.setIsKinematic(true); });
    g->addComponent<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
      c.setCenter({0, 0.9f, 0});
      c.setRadius(0.3f);
      c.setHeight(1.8f);
    });
    g->addComponent<engine::NavMeshAgent>([](engine::NavMeshAgent& a) { a.speed = 2; });
    GameObject* bones = GameObject::create("Bones");
    bones->transform().setParent(&g->transform(), false);
    for (int i = 0; i < 2; ++i) {
      GameObject* b = GameObject::create("Bone");
      b->transform().setParent(&bones->transform(), false);
      b->transform().setLocalPosition({0, 0.5f + i, 0});
      // Resting state of a bone: kinematic with its collider off. The ragdoll checks look for both
      // being flipped.
      b->addComponent<engine::Rigidbody>([](engine::Rigidbody& r) { r.setIsKinematic(true); });
      b->addComponent<engine::BoxCollider>([](engine::BoxCollider& c) {
        c.setSize({0.3f, 0.3f, 0.3f});
        c.setEnabled(false);
      });
    }
    // The roamer is handed the parent of the bones, not the bones themselves; DisableRagdoll works
    // on what lies below it.
    return g->addComponent<FreeRoamingAI>([&](FreeRoamingAI& f) { f.playerRoot = bones; });
  }
  // The player with a body, a capsule and a health, at `at`.
  GameObject* solidPlayer(const Vector3& at) {
    GameObject* p = player(at);
    p->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) { b.setIsKinematic(true); });
    p->addComponent<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
      c.setCenter({0, 0.9f, 0});
      c.setRadius(0.3f);
      c.setHeight(1.8f);
    });
    p->addComponent<shooter::Health>();
    return p;
  }
  GameObject* fromTemplate(const std::string& path, const Vector3& at) {
    return characters::StreetLife::spawn(engine, path, at, math::kIdentity);
  }
};

// ---- FreeRoamingAI.

TEST_F(Street, RoamersWanderFromTargetToTarget) {
  floor(40);
  FreeRoamingAI* r = roamer();
  auto* agent = r->getComponent<engine::NavMeshAgent>();
  std::set<std::pair<int, int>> targets;
  for (int i = 0; i < 1500; ++i) {
    engine.step(kFrame);
    const Vector3 d = agent->destination();
    // Truncated to tenths of a metre, so 3.27 becomes 32 and tiny differences in the same
    // destination do not pass for a new target.
    targets.insert({static_cast<int>(d.x * 10), static_cast<int>(d.z * 10)});
  }
  // At least three different destinations within 1500 steps, so the roamer must have chosen again
  // after its early targets.
  EXPECT_GT(targets.size(), 2u);
  EXPECT_GT(math::distance(r->transform().position(), Vector3(0)), 0.5f);
  EXPECT_GT(r->boundsSize, 0.0f);
}

// One impact: the car's speed and whether the roamer should die of it.
struct RoamerCase {
  float speed;
  bool dies;
};
class RoamerRunOver : public Street, public ::testing::WithParamInterface<RoamerCase> {};

TEST_P(RoamerRunOver, OnlyACarFasterThanTenKillsAndTheRagdollTakesOver) {
  // The registry starts with one human counted. The roamer is not part of that number, so its
  // death must leave it at 1.
  AIContoller* ai = registry(1);
  player();
  FreeRoamingAI* r = roamer();
  engine.step(kFrame);
  // Watches the whole object, since the last part of the test waits for it to be removed.
  const engine::Ref<GameObject> body(&r->gameObject());
  car(GetParam().speed);
  // Stops at the moment of death, or gives up after 50 steps. A case that should survive uses all
  // the steps, which gives the car time to reach the roamer.
  for (int i = 0; i < 50 && !r->isDead(); ++i) engine.step(kFrame);
  ASSERT_EQ(r->isDead(), GetParam().dies);
  // Neither a count nor the police.
  EXPECT_EQ(ai->currentHumans, 1);
  EXPECT_EQ(police->calls, 0);
  // Everything below describes a dead roamer, so the surviving cases end here.
  if (!GetParam().dies) return;
  // One more step after the death, by which time the agent has to be gone and the ragdoll switched
  // over.
  engine.step(kFrame);
  EXPECT_EQ(body->getComponent<FreeRoamingAI>(), r);  // disabled, not removed: it stays inert
  EXPECT_FALSE(r->isActiveAndEnabled());
  EXPECT_EQ(body->getComponent<engine::NavMeshAgent>(), nullptr);
  EXPECT_EQ(r->agent.get(), nullptr);
  EXPECT_TRUE(body->getComponent<engine::CapsuleCollider>()->isTrigger());
  for (engine::Rigidbody* bone :
       body->transform().find("Bones")->gameObject().getComponentsInChildren<engine::Rigidbody>())
    EXPECT_FALSE(bone->isKinematic());
  for (engine::Collider* c :
       body->transform().find("Bones")->gameObject().getComponentsInChildren<engine::Collider>())
    EXPECT_TRUE(c->isActiveAndEnabled());
  r->MuckAbout();  // after death: nothing, and nothing touched
  // Together with the single step above, 9.8 s stays just short of the ten seconds and the next
  // 0.3 s goes past them.
  run(9.8f);
  EXPECT_TRUE(body);
  run(0.3f);
  EXPECT_FALSE(body);  // removed 10 s after the death
}

// 10.0 survives and 10.01 kills, which pins the limit as strictly greater than ten.
INSTANTIATE_TEST_SUITE_P(Speeds, RoamerRunOver,
                         ::testing::Values(RoamerCase{10.0f, false}, RoamerCase{10.01f, true},
                                           RoamerCase{6.0f, false}));

// Despite the name, true lets the bones move freely with their colliders on, and false puts them
// back to rest. The same body pointers are checked after both calls, because the switch changes
// the bones and does not replace them.
TEST_F(Street, DisableRagdollSwitchesEveryBoneBothWays) {
  FreeRoamingAI* r = roamer();
  engine.step(kFrame);
  auto bones = r->playerRoot->getComponentsInChildren<engine::Rigidbody>();
  ASSERT_EQ(bones.size(), 2u);
  r->DisableRagdoll(true);
  for (auto* b : bones) EXPECT_FALSE(b->isKinematic());
  for (auto* c : r->playerRoot->getComponentsInChildren<engine::Collider>(true))
    EXPECT_TRUE(c->enabled());
  r->DisableRagdoll(false);
  for (auto* b : bones) EXPECT_TRUE(b->isKinematic());
  for (auto* c : r->playerRoot->getComponentsInChildren<engine::Collider>(true))
    EXPECT_FALSE(c->enabled());
}

// ---- FightwithPlayer.

struct LimbCase {
  // A pointer to the member function under test, so that one test body serves all six events.
  void (FightwithPlayer::*operation)();
  int limb;  // 0 left hand, 1 right hand, 2 right leg
  bool on;
  // The whole log message expected, compared exactly and not as a fragment.
  const char* line;
};
class Limbs : public Street, public ::testing::WithParamInterface<LimbCase> {};

TEST_P(Limbs, EachAnimationEventSwitchesItsColliderAndSaysSo) {
  GameObject* g = GameObject::create("Fighter");
  engine::SphereCollider* colliders[3];
  for (int i = 0; i < 3; ++i) {
    GameObject* l = GameObject::create("Limb");
    l->transform().setParent(&g->transform(), false);
    colliders[i] = l->addComponent<engine::SphereCollider>([&](engine::SphereCollider& s) {
      s.setIsTrigger(true);
      // All three colliders start in the opposite of the expected state, so the test passes only
      // if the call really changes the one it names.
      s.setEnabled(!GetParam().on);
    });
  }
  auto* f = g->addComponent<FightwithPlayer>([&](FightwithPlayer& c) {
    c.leftHandCollider = colliders[0];
    c.rightHandCollider = colliders[1];
    c.RightlegCollider = colliders[2];
  });
  engine::LogCapture log;
  (f->*GetParam().operation)();
  EXPECT_TRUE(log.containsExactly(GetParam().line));
  // The limb of this case has the new state and the other two still have the old one, which
  // catches a call that switches the wrong collider or all of them.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(colliders[i]->enabled(), i == GetParam().limb ? GetParam().on : !GetParam().on) << i;
}

// The messages are matched letter for letter, including the uneven wording of the two leg lines,
// so rewording a log text means changing it here too.
INSTANTIATE_TEST_SUITE_P(
    Events, Limbs,
    ::testing::Values(
        LimbCase{&FightwithPlayer::EnableLeftCollider, 0, true, "Enable Left Hand Collider"},
        LimbCase{&FightwithPlayer::EnableRightCollider, 1, true, "Enable Right Hand Collider"},
        LimbCase{&FightwithPlayer::EnableLegCollider, 2, true, "Enable leg Hand Collider"},
        LimbCase{&FightwithPlayer::disbleLeftCollider, 0, false, "Disable Left Hand Collider"},
        LimbCase{&FightwithPlayer::disableRightCollider, 1, false, "Disable Right Hand Collider"},
        LimbCase{&FightwithPlayer::disableLegCollider, 2, false, "Disable Leg Collider"}));

// No collider is assigned. The third call repeats the first, so three calls produce two different
// messages.
TEST_F(Street, AMissingLimbIsSaidOnceAndSkipped) {
  auto* f = GameObject::create("Fighter")->addComponent<FightwithPlayer>();
  engine::LogCapture log;
  f->EnableLeftCollider();
  f->disbleLeftCollider();
  f->EnableLeftCollider();
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 2);  // one per line, not per call
}

// The player has two colliders, and isClosed may fall back to false only when the last of them is
// out of reach. Clearing it on the first exit would fail the middle check.
TEST_F(Street, ThePlayerIsCloseWhileAnyOfItsCollidersIsInTheReach) {
  GameObject* p = solidPlayer({10, 0, 0});
  GameObject* pack = GameObject::create("Backpack");
  pack->transform().setParent(&p->transform(), false);
  pack->transform().setLocalPosition({0, 1.2f, -0.6f});
  auto* packBox = pack->addComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
    b.setSize({0.4f, 0.5f, 0.3f});
  });
  GameObject* g = GameObject::create("Fighter");
  g->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) { b.setIsKinematic(true); });
  g->addComponent<engine::SphereCollider>([](engine::SphereCollider& s) {
    s.setCenter({0, 1, 0});
    s.setRadius(1.2f);
    s.setIsTrigger(true);
  });
  auto* f = g->addComponent<FightwithPlayer>();
  engine.step(kFrame);
  EXPECT_EQ(f->Player.get(), p);  // found by its tag
  EXPECT_FALSE(f->isClosed);
  p->transform().setPosition({0, 0, 0.5f});  // capsule and backpack both in reach
  run(0.1f);
  EXPECT_TRUE(f->isClosed);
  // The reach is a sphere of radius 1.2 around (0, 1, 0). The capsule now begins at z = 1.7 - 0.3
  // = 1.4, outside it, while the backpack spans z = 0.95 to 1.25 and still overlaps.
  p->transform().setPosition({0, 0, 1.7f});  // the capsule out, the backpack still in
  run(0.1f);
  EXPECT_TRUE(f->isClosed);
  // The last contact ends by switching the collider off, not by moving it out, and this has to
  // count as leaving too.
  packBox->setEnabled(false);
  run(0.1f);
  EXPECT_FALSE(f->isClosed);
}

// ---- Population.

TEST_F(Street, TheSpawnerFillsTheStreetToTheCapAroundThePlayer) {
  floor(160);
  // Nobody counted at first and a cap of six.
  AIContoller* ai = registry(0, 6);
  GameObject* p = player({0, 0, 0});
  auto* spawner =
      GameObject::create("Spawner")->addComponent<PedestrianSpawner>([](PedestrianSpawner& s) {
        s.minSpawnDistance = 20;
        s.maxSpawnDistance = 40;
        s.removeDistance = 60;
        // A share of zero rules fighters out, so the count of them below has one right answer.
        s.fighterShare = 0;
      });
  // The whole cap is filled in this single step, not one pedestrian per interval.
  engine.step(kFrame);
  EXPECT_EQ(ai->currentHumans, 6);
  ASSERT_EQ(spawner->aliveCount(), 6);
  int fighters = 0;
  for (const auto& ped : spawner->pedestrians()) {
    const float d = math::distance(ped->transform().position(), p->transform().position());
    // The first fill may come nearer than later spawns, so its lower bound is firstFillDistance
    // and not minSpawnDistance. Both bounds are widened by snapDistance, by which a spawn point
    // may be shifted.
    EXPECT_GE(d, spawner->firstFillDistance - spawner->snapDistance);
    EXPECT_LE(d, spawner->maxSpawnDistance + spawner->snapDistance);
    EXPECT_TRUE(ped->gameObject().compareTag("Human"));
    fighters += ped->getComponent<FightwithPlayer>() ? 1 : 0;
  }
  EXPECT_EQ(fighters, 0);
  run(2.0f);
  EXPECT_EQ(ai->currentHumans, 6);  // held at the cap
  // Counts the characters in the scene as well, so the registry's number cannot be right while
  // extra ones walk about.
  EXPECT_EQ(engine.findObjectsOfType<AICharacterControl>().size(), 6u);
}

// The other end of the range: with a share of one, each of the four spawned pedestrians has to
// carry a StreetFighter.
TEST_F(Street, AFighterShareOfOneSpawnsOnlyFighters) {
  floor(160);
  registry(0, 4);
  player({0, 0, 0});
  auto* spawner = GameObject::create("Spawner")->addComponent<PedestrianSpawner>(
      [](PedestrianSpawner& s) { s.fighterShare = 1; });
  engine.step(kFrame);
  ASSERT_EQ(spawner->aliveCount(), 4);
  for (const auto& ped : spawner->pedestrians())
    EXPECT_NE(ped->getComponent<StreetFighter>(), nullptr);
}

TEST_F(Street, FarPedestriansAreRemovedAndCountedOutAndNewOnesComeNearThePlayer) {
  floor(300);
  AIContoller* ai = registry(0, 5);
  // Near one end of the floor, which leaves room for the 200 m jump to the other end.
  GameObject* p = player({-100, 0, 0});
  auto* spawner =
      GameObject::create("Spawner")->addComponent<PedestrianSpawner>([](PedestrianSpawner& s) {
        s.minSpawnDistance = 15;
        s.maxSpawnDistance = 30;
        s.removeDistance = 50;
        s.spawnInterval = 0.1f;
      });
  engine.step(kFrame);
  ASSERT_EQ(ai->currentHumans, 5);
  p->transform().setPosition({100, 0, 0});  // 200 m away from all of them
  // The pedestrians were placed within about 30 m of the old position, so after the jump they are
  // far beyond the removal distance of 50 and have to go in one step.
  engine.step(kFrame);
  EXPECT_EQ(spawner->aliveCount(), 0);
  EXPECT_LE(ai->currentHumans, 1);
  // One second holds ten spawn intervals of 0.1 s, for five places to fill.
  run(1.0f);
  EXPECT_EQ(ai->currentHumans, 5);
  for (const auto& ped : spawner->pedestrians()) {
    const float d = math::distance(ped->transform().position(), p->transform().position());
    // Refilling keeps to minSpawnDistance, unlike the first fill, so newcomers do not appear right
    // beside the player.
    EXPECT_GE(d, spawner->minSpawnDistance - spawner->snapDistance);
    EXPECT_LE(d, spawner->maxSpawnDistance + spawner->snapDistance);
  }
  // Five in the scene shows that the old ones are really gone and not just struck off the
  // spawner's list.
  EXPECT_EQ(engine.findObjectsOfType<AICharacterControl>().size(), 5u);
}

TEST_F(Street, TheDeadCountThemselvesOutOnceAndAreReplaced) {
  floor(160);
  AIContoller* ai = registry(0, 4);
  player({0, 0, 0});
  auto* spawner =
      GameObject::create("Spawner")->addComponent<PedestrianSpawner>([](PedestrianSpawner& s) {
        // Long enough that no replacement arrives in the one step after the death, so the lowered
        // count can be seen before it is filled up again.
        s.spawnInterval = 0.5f;
        s.fighterShare = 0;
      });
  engine.step(kFrame);
  ASSERT_EQ(ai->currentHumans, 4);
  AICharacterControl* victim = spawner->pedestrians().front().get();
  victim->OnBulletEffect(500, {0, 0, 1});
  // The count drops within the call itself, before the spawner has had a step to notice the death.
  EXPECT_EQ(ai->currentHumans, 3);
  engine.step(kFrame);  // the spawner forgets it without counting it again
  EXPECT_EQ(ai->currentHumans, 3);
  EXPECT_EQ(spawner->aliveCount(), 3);
  // Just over one interval of 0.5 s, enough for the replacement.
  run(0.6f);
  EXPECT_EQ(ai->currentHumans, 4);
  EXPECT_EQ(police->calls, 1);
}

// No registry is created here, so the spawner has neither a count nor a cap to work with. It keeps
// running for a second and may complain once, not every frame.
TEST_F(Street, WithoutARegistryNobodyIsSpawnedAndItIsSaidOnce) {
  floor(60);
  player();
  engine::LogCapture log;
  auto* spawner = GameObject::create("Spawner")->addComponent<PedestrianSpawner>();
  run(1.0f);
  EXPECT_EQ(spawner->aliveCount(), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

// ---- The game's templates.

TEST_F(Street, ThePedestrianTemplateWalksTheWalkwayAndFallsWhenShot) {
  floor(60);
  registry(1);
  // About 28 m away, so the player does not get in the way of the walk.
  player({20, 0, 20});
  GameObject* g = fromTemplate("templates/pedestrian.json", {0, 0, 0});
  ASSERT_NE(g, nullptr);
  auto* brain = g->getComponent<AICharacterControl>();
  auto* figure = g->getComponent<city::HumanoidFigure>();
  ASSERT_NE(brain, nullptr);
  ASSERT_NE(figure, nullptr);
  run(3.0f);
  EXPECT_GT(math::distance(g->transform().position(), Vector3(0)), 1.5f);
  EXPECT_GT(std::abs(figure->leftLegSwing()), 0.0f);  // the legs swing with the walk
  // Shot: the bullet hits its "Human" capsule, the fall plays.
  shooter::ProjectileSettings s;
  // Equal limits fix the damage at 150, which leaves nothing to chance about the kill.
  s.minDamage = s.maxDamage = 150;
  const Vector3 at = g->transform().position() + Vector3(0, 1.2f, 0);
  // The shot runs 12 m along z through a point 1.2 m above the pedestrian's feet, wherever the
  // walk has taken it.
  s.startPosition = at + Vector3(0, 0, -6);
  shooter::ProjectileRay::fire(s, s.startPosition, at + Vector3(0, 0, 6));
  // Dead as soon as the shot returns, with no step in between; the figure's fall needs the half
  // second that follows.
  EXPECT_TRUE(brain->isDead());
  run(0.5f);
  EXPECT_TRUE(figure->isDead());
  EXPECT_GT(figure->fallen(), 0.5f);
  EXPECT_EQ(police->calls, 1);
}

TEST_F(Street, ABeatenPedestrianLeavesARagdollInItsPoseAndColours) {
  floor(60);
  GameObject* ground = GameObject::create("Ground");
  ground->transform().setPosition({0, -0.1f, 0});
  // Gives the falling bones a solid surface: a box 0.2 m thick centred at -0.1 has its top at
  // height 0.
  ground->addComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
    b.setSize({60, 0.2f, 60});
  });
  registry(1);
  player({20, 0, 20});
  GameObject* g = fromTemplate("templates/pedestrian.json", {0, 0, 0});
  g->sendMessage("SetPalette", 2);  // orange
  run(1.0f);
  auto* brain = track(g->getComponent<AICharacterControl>());
  // Little health left, so that a single touch of the fist is enough to kill.
  brain->currentHealth = 5;
  GameObject* fist = GameObject::create("Fist");
  fist->transform().setPosition(g->transform().position() + Vector3(0, 1.0f, -0.3f));
  fist->addComponent<engine::SphereCollider>([](engine::SphereCollider& s) { s.setRadius(0.2f); });
  // Switched on explicitly, so the sphere strikes as a blow and is not just an obstacle.
  fist->addComponent<shooter::MeleeHitBox>()->setActive(true);
  engine.step(kFrame);
  ASSERT_TRUE(fell(brain));
  GameObject* thrown = ragdoll();
  ASSERT_NE(thrown, nullptr);
  // Bones where the figure's parts stood, pieces in the figure's colours.
  auto* figure = g->getComponent<city::HumanoidFigure>();
  for (const char* bone :
       {"Hips", "Spine", "LeftShoulder", "RightShoulder", "LeftHip", "RightHip"}) {
    engine::Transform* mine = thrown->transform().find(bone);
    ASSERT_NE(mine, nullptr) << bone;
    // Compared before any further step, because the ragdoll starts to fall and would leave the
    // pose it was created in.
    EXPECT_LT(math::distance(mine->position(), figure->part(bone)->position()), 0.05f) << bone;
  }
  const auto orange = city::HumanoidFigure::colorsOf(city::FigurePalette::Orange);
  engine::Transform* chest = thrown->transform().find("Spine/Chest_s");
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->gameObject().getComponent<engine::MeshRenderer>()->material.color, orange.shirt);
  // The figure's own renderers are hidden: only the ragdoll shows.
  for (auto* r : g->getComponentsInChildren<engine::MeshRenderer>()) EXPECT_FALSE(r->enabled());
  EXPECT_EQ(police->calls, 1);
  // It falls and settles on the floor's level, in one piece.
  const engine::Ref<GameObject> alive(thrown);
  // Three seconds to settle and then 2.1 more, so the last check comes just after the five seconds
  // are over.
  run(3.0f);
  ASSERT_TRUE(alive);
  const Vector3 hips = thrown->transform().find("Hips")->position();
  const Vector3 spine = thrown->transform().find("Spine")->position();
  // Hips and spine still close together after the fall, so the body did not come apart.
  EXPECT_LT(math::distance(hips, spine), 0.3f);
  EXPECT_GT(hips.y, -0.05f);  // on the ground, not through it
  EXPECT_LT(hips.y, 0.5f);    // and no longer standing
  run(2.1f);
  EXPECT_FALSE(alive);  // removed 5 s after the death
}

TEST_F(Street, AStreetFighterInTheWayThrowsAFewBlowsAndNoMore) {
  // No walkway: the fighter stands where it is and the player stands in its reach.
  registry(1);
  GameObject* p = solidPlayer({0, 0, 1.0f});
  auto* health = p->getComponent<shooter::Health>();
  GameObject* g = fromTemplate("templates/street_fighter.json", {0, 0, 0});
  ASSERT_NE(g, nullptr);
  auto* temper = g->getComponent<StreetFighter>();
  // Time for the fighter to notice the player, who stands 1 m away from the start.
  run(0.2f);
  EXPECT_TRUE(g->getComponent<FightwithPlayer>()->isClosed);
  EXPECT_FALSE(temper->chasing());  // not provoked: it does not go after anyone
  run(10.0f);
  // Ten seconds of standing in reach end at exactly maxBlows; the limit holds although the player
  // never leaves.
  EXPECT_EQ(temper->attacks(), temper->maxBlows);
  EXPECT_LT(health->currentHealth, 100.0f);  // the fists and the kick land on the player
  // Each blow may take at most five points. With three blows, for example, the player would have
  // to keep at least 85.
  EXPECT_GE(health->currentHealth, 100.0f - 5.0f * static_cast<float>(temper->maxBlows));
}

TEST_F(Street, AProvokedFighterWalksUpToThePlayerAndFightsUntilItDies) {
  floor(60);
  registry(1);
  GameObject* p = solidPlayer({6, 0, 0});
  auto* health = p->getComponent<shooter::Health>();
  GameObject* g = fromTemplate("templates/street_fighter.json", {0, 0, 0});
  auto* temper = g->getComponent<StreetFighter>();
  auto* fight = g->getComponent<FightwithPlayer>();
  auto* brain = g->getComponent<AICharacterControl>();
  // A second at 6 m without provocation, to show that the chase below comes from the shot and not
  // from the player's presence.
  run(1.0f);
  EXPECT_FALSE(temper->chasing());
  // The attacker is named before the hit, so the fighter already knows whom to go after when the
  // damage arrives. Five points provoke without killing.
  brain->setAttacker(p);
  brain->OnBulletEffect(5, {0, 0, 1});  // the player shoots it
  // Waits out the block that follows a hit, with a small margin, before a chase is expected.
  run(brain->blockTime + 0.2f);
  EXPECT_TRUE(temper->chasing());
  // Walks until the player is in reach, giving up after 400 steps so that a fighter who never
  // arrives fails the test and does not hang it.
  for (int i = 0; i < 400 && !fight->isClosed; ++i) engine.step(kFrame);
  EXPECT_TRUE(fight->isClosed);
  EXPECT_LT(math::distance(g->transform().position(), p->transform().position()), 1.7f);
  run(5.0f);
  EXPECT_GE(temper->attacks(), 2);
  EXPECT_LT(health->currentHealth, 100.0f);
  // Shot dead, it fights no more.
  brain->OnBulletEffect(500, {0, 0, 1});
  // Both values are taken after the fatal shot, so blows that landed earlier do not matter and any
  // later one shows as a difference.
  const int attacks = temper->attacks();
  const float left = health->currentHealth;
  run(3.0f);
  EXPECT_EQ(temper->attacks(), attacks);
  EXPECT_EQ(health->currentHealth, left);
}

}  // namespace
