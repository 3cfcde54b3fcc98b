// AI enemies on a real physics world and navigation mesh: they see the player only along a
// clear line of sight, chase around what stands between, stop at their distance and shoot,
// and die once, removed five seconds later.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "kits/shooter/EnemyController.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/shooter/ShootingWeapon.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using engine::Vector3;
using shooter::EnemyState;
using shootertest::simulate;

// Shared ground for the enemy tests, 60 m in size. Walls, player and enemies are added by each
// test, and so is the navigation mesh, which has to be baked after the walls for them to count as
// obstacles.
class Enemies : public ::testing::Test {
 protected:
  void SetUp() override { shootertest::addGround(0.0f, 60.0f); }
  // A wall 8 m long (x), 3 m tall across z = 0.
  engine::GameObject* addWall() {
    return shootertest::addBox(Vector3{0, 1.5f, 0}, Vector3{8, 3, 1}, "Wall");
  }
  // Has the same name as the namespace. `engine::` still works inside the tests, because a name in
  // front of `::` is looked up only among namespaces, types and templates.
  shootertest::ShooterEngine engine;
};

struct SightCase {
  const char* name;
  Vector3 player;
  bool wall;
  bool sees;
};

// Takes WithParamInterface rather than TestWithParam, because Enemies already derives from
// ::testing::Test and TestWithParam would bring in that base a second time.
class Sight : public Enemies, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Sight, SeesThePlayerOnlyInRangeInViewAndInTheOpen) {
  const SightCase c = GetParam();
  if (c.wall) addWall();
  auto player = shootertest::addPlayer(c.player);
  auto enemy = shootertest::addEnemy(Vector3{0, 0, -6}, Vector3{0, 0, 1});
  // With the controller off, it cannot turn or walk during the step, so perceive() is judged from
  // exactly the pose given above.
  enemy.ai->setEnabled(false);  // judge the senses alone
  engine.step(shootertest::kStep);
  EXPECT_EQ(enemy.ai->perceive(), c.sees) << c.name;
  (void)player;
}

// The enemy stands at z = -6 facing +z. The player past the wall's end is 15 m away, and the line
// to it crosses the wall's near face, z = -0.5, at x = 4.125, just clear of the end at x = 4. The
// last two cases are both behind the enemy, at 8 m and 2 m: only the near one is noticed, so
// closeness counts without a view.
INSTANTIATE_TEST_SUITE_P(Cases, Sight,
                         ::testing::Values(SightCase{"open ahead", {0, 0, 6}, false, true},
                                           SightCase{"behind the wall", {0, 0, 6}, true, false},
                                           SightCase{"past the wall's end", {9, 0, 6}, true, true},
                                           SightCase{"out of range", {0, 0, 25}, false, false},
                                           SightCase{"behind its back", {0, 0, -14}, false, false},
                                           SightCase{
                                               "close behind its back", {0, 0, -8}, false, true}),
                         [](const auto& info) {
                           // Test names may not contain spaces or apostrophes, so "past the wall's
                           // end" becomes "past_the_wall_s_end". The names must stay unique after
                           // the replacement.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ' || ch == '\'') ch = '_';
                           return n;
                         });

TEST_F(Enemies, ChasesAroundAnObstacleAndStopsAtItsDistance) {
  addWall();
  ASSERT_TRUE(shootertest::bakeNavMesh(engine));
  auto player = shootertest::addPlayer(Vector3{0, 0, 6});
  auto enemy = shootertest::addEnemy(Vector3{0, 0, -6}, Vector3{0, 0, 1});
  // Almost no damage, so the player outlives the long run and the enemy still has a target to
  // stand off from when the final state is checked.
  enemy.gun->minDamage = enemy.gun->maxDamage = 0.01f;  // this is about moving
  simulate(engine, 0.5f);
  // Confirms that the wall hides the player at first, so the chase that follows can only come from
  // the damage and the attacker passed with it.
  EXPECT_EQ(enemy.ai->state(), EnemyState::Patrol);
  // Shot from behind the wall, it goes after the shooter.
  enemy.health->takeDamage(1, player.object);
  float closest = 1e9f;
  bool throughWall = false;
  for (int i = 0; i < 600; ++i) {
    engine.step(shootertest::kStep);
    const Vector3 p = enemy.object->transform().position();
    // The wall's own footprint, x from -4 to 4 and z from -0.5 to 0.5. It is checked on every
    // step, because the end position alone would not show a path straight through.
    if (std::fabs(p.z) < 0.5f && std::fabs(p.x) < 4.0f) throughWall = true;
    closest = std::min(closest, glm::length(p - player.object->transform().position()));
  }
  EXPECT_FALSE(throughWall);
  const Vector3 p = enemy.object->transform().position();
  // Round the wall's end or past it: out of the wall's shadow.
  EXPECT_TRUE(p.z > 0.5f || std::fabs(p.x) > 4.0f + 0.3f) << p.x << ", " << p.z;
  EXPECT_TRUE(enemy.ai->canSeeTarget());
  EXPECT_EQ(enemy.ai->state(), EnemyState::Attack);
  const float d = glm::length(p - player.object->transform().position());
  EXPECT_LE(d, enemy.ai->keepDistance + 0.5f);
  EXPECT_GT(closest, 2.0f);  // it keeps its distance rather than walking into the player
}

TEST_F(Enemies, PatrolsItsPointsUntilItSeesThePlayer) {
  ASSERT_TRUE(shootertest::bakeNavMesh(engine));
  auto enemy = shootertest::addEnemy(Vector3{-10, 0, -10}, Vector3{1, 0, 0});
  // The enemy starts on the second point, so it has to walk 6 m to the first and come back. No
  // player is added, and nothing can end the patrol.
  enemy.ai->patrolPoints = {Vector3{-4, 0, -10}, Vector3{-10, 0, -10}};
  enemy.ai->patrolWaitTime = 0.5f;
  float farthest = -1e9f;
  bool returned = false;
  for (int i = 0; i < 500; ++i) {
    engine.step(shootertest::kStep);
    const float x = enemy.object->transform().position().x;
    farthest = std::max(farthest, x);
    // The far end has to be reached first. Without that condition the start at x = -10 would
    // already pass for a return. Both limits allow 0.6 m short of the point.
    if (farthest > -4.6f && x < -9.4f) returned = true;
  }
  EXPECT_GT(farthest, -4.6f);
  EXPECT_TRUE(returned);
  EXPECT_EQ(enemy.ai->state(), EnemyState::Patrol);
}

TEST_F(Enemies, ShootsThePlayerInSightWithItsSpread) {
  ASSERT_TRUE(shootertest::bakeNavMesh(engine));
  auto player = shootertest::addPlayer(Vector3{0, 0, 6});
  auto enemy = shootertest::addEnemy(Vector3{0, 0, -2}, Vector3{0, 0, 1}, 5.0f);
  enemy.ai->aimSpread = 2.0f;
  int hits = 0;
  // Counts only the projectiles that strike the player, so hits on the ground or elsewhere show up
  // as the difference from shotsFired().
  enemy.gun->onHit.subscribe([&](const shooter::ProjectileHit& h) {
    if (h.object == player.object) ++hits;
  });
  simulate(engine, 3.0f);
  // Two shots a second for about three seconds, nearly all on target at 8 m.
  EXPECT_GE(enemy.gun->shotsFired(), 5);
  // One shot may be missing from the hits, which covers a stray caused by the spread or a
  // projectile still in the air when the run ends.
  EXPECT_GE(hits, enemy.gun->shotsFired() - 1);
  // Ties the health to the counted hits at 5 damage each: 6 hits must leave 70.
  EXPECT_NEAR(player.health->currentHealth, 100.0f - 5.0f * static_cast<float>(hits), 1e-3f);
  EXPECT_EQ(enemy.ai->state(), EnemyState::Attack);
}

TEST_F(Enemies, DoesNotShootThroughAWall) {
  addWall();
  auto player = shootertest::addPlayer(Vector3{0, 0, 6});
  auto enemy = shootertest::addEnemy(Vector3{0, 0, -3}, Vector3{0, 0, 1});
  // Unlike the neighbouring tests, no navigation mesh is baked here. The wall stands between the
  // two from the start, and the player's full health confirms that nothing got through.
  simulate(engine, 3.0f);
  EXPECT_EQ(enemy.gun->shotsFired(), 0);
  EXPECT_EQ(player.health->currentHealth, 100.0f);
}

TEST_F(Enemies, ADisabledEnemyNeitherMovesNorShoots) {
  ASSERT_TRUE(shootertest::bakeNavMesh(engine));
  auto player = shootertest::addPlayer(Vector3{0, 0, 10});
  auto enemy = shootertest::addEnemy(Vector3{0, 0, -6}, Vector3{0, 0, 1});
  enemy.ai->setEnabled(false);
  const Vector3 at = enemy.object->transform().position();
  simulate(engine, 2.0f);
  EXPECT_EQ(enemy.gun->shotsFired(), 0);
  EXPECT_LT(glm::length(enemy.object->transform().position() - at), 0.05f);
  // The counter-check: in the same scene the enabled enemy does fire, so the zero shots before
  // came from the controller being off and not from range or view.
  enemy.ai->setEnabled(true);
  simulate(engine, 2.0f);
  EXPECT_GT(enemy.gun->shotsFired(), 0);
  (void)player;
}

TEST_F(Enemies, DiesOnceAndIsRemovedFiveSecondsLater) {
  ASSERT_TRUE(shootertest::bakeNavMesh(engine));
  auto player = shootertest::addPlayer(Vector3{0, 0, 10});
  auto enemy = shootertest::addEnemy(Vector3{0, 0, -6}, Vector3{0, 0, 1});
  int ownDeaths = 0, hookDeaths = 0;
  std::vector<std::string> order;
  // Both handlers write to the same list, which is how the test proves that the enemy's own event
  // comes before the shared hook.
  enemy.ai->onDead.subscribe([&](shooter::EnemyController&) {
    ++ownDeaths;
    order.push_back("enemy");
  });
  shooter::ShooterHooks::current().onEnemyDead.subscribe([&](shooter::Health& h) {
    EXPECT_EQ(&h.gameObject(), enemy.object);
    ++hookDeaths;
    order.push_back("hook");
  });
  // A reference that turns false once the object is destroyed. After the removal, enemy.object
  // would be a dangling pointer, so the later checks go through this.
  const engine::Ref<engine::GameObject> ref(enemy.object);
  simulate(engine, 0.5f);
  // Two lethal blows in one frame.
  enemy.health->takeDamage(500, player.object);
  // Lands before the next step, when the first blow has already killed. The counters below must
  // still read 1.
  enemy.health->takeDamage(500, player.object);
  engine.step(shootertest::kStep);
  const int firedAlive = enemy.gun->shotsFired();
  EXPECT_EQ(ownDeaths, 1);
  EXPECT_EQ(hookDeaths, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"enemy", "hook"}));
  EXPECT_EQ(enemy.ai->state(), EnemyState::Dead);
  const Vector3 at = enemy.object->transform().position();
  simulate(engine, 4.8f);
  // Stops the test if the body is gone too early, before the next line uses the reference. One
  // step plus 4.8 seconds is still short of five; the further 0.4 takes it past.
  ASSERT_TRUE(ref);
  EXPECT_LT(glm::length(ref->transform().position() - at), 0.05f);  // the dead stay put
  EXPECT_EQ(enemy.gun->shotsFired(), firedAlive);                   // the dead do not shoot
  simulate(engine, 0.4f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ownDeaths, 1);
  EXPECT_EQ(hookDeaths, 1);
}

TEST_F(Enemies, StopsShootingOnceThePlayerIsDead) {
  ASSERT_TRUE(shootertest::bakeNavMesh(engine));
  auto player = shootertest::addPlayer(Vector3{0, 0, 6});
  auto enemy = shootertest::addEnemy(Vector3{0, 0, -2}, Vector3{0, 0, 1}, 60.0f);
  enemy.ai->aimSpread = 0;
  simulate(engine, 3.0f);
  // At 60 damage a hit, two hits finish a player with 100 health. If the player were still alive,
  // the unchanged shot count below would prove nothing, so the test ends here in that case.
  ASSERT_TRUE(player.health->isDead());
  const int fired = enemy.gun->shotsFired();
  simulate(engine, 2.0f);
  EXPECT_EQ(enemy.gun->shotsFired(), fired);
}

}  // namespace
