// Health: damage lowers it and reports the sender, death comes once however many lethal blows
// land together, and the player's death goes through the game's hook before its own event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "kits/shooter/CharacterAnimation.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShooterHooks.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using shooter::Damage;
using shooter::Health;
using shooter::ShooterHooks;

// Objects are created without naming an engine, so the member engine must be alive before make
// runs. Each test gets a fresh one, and with it a fresh set of hooks.
class HealthTest : public ::testing::Test {
 protected:
  // The fields are set in the callback rather than on the returned pointer because Health fills
  // itself from maxHealth: currentHealth is already 150 right after make(150), with no step in
  // between.
  Health* make(float max, bool player = false) {
    engine::GameObject* g = engine::GameObject::create("Target");
    return g->addComponent<Health>([&](Health& h) {
      h.maxHealth = max;
      h.isPlayer = player;
    });
  }
  shootertest::ShooterEngine engine;
};

TEST_F(HealthTest, StartsFullAndReportsEachBlowWithItsSender) {
  Health* h = make(150);
  EXPECT_EQ(h->currentHealth, 150.0f);
  engine::GameObject* shooterObject = engine::GameObject::create("Shooter");
  std::vector<std::pair<float, engine::GameObject*>> seen;
  h->onReceiveDamage.subscribe(
      [&](const Damage& d) { seen.emplace_back(d.amount, d.sender.get()); });
  h->takeDamage(30, shooterObject);
  h->takeDamage(0, shooterObject);   // nothing
  h->takeDamage(-5, shooterObject);  // no healing through damage
  // 150 - 30 = 120; the blow of -5 would show up here as 125 if it were applied.
  EXPECT_EQ(h->currentHealth, 120.0f);
  // One entry for three calls: blows of zero or less raise no event either. This has to be an
  // ASSERT because the next lines index seen[0].
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 30.0f);
  EXPECT_EQ(seen[0].second, shooterObject);
  EXPECT_FALSE(h->isDead());
}

TEST_F(HealthTest, TwoLethalBlowsInOneFrameKillOnce) {
  Health* h = make(100);
  int deaths = 0, blows = 0;
  h->onDead.subscribe([&](engine::GameObject&) { ++deaths; });
  h->onReceiveDamage.subscribe([&](const Damage&) { ++blows; });
  engine::GameObject* first = engine::GameObject::create("First");
  engine::GameObject* second = engine::GameObject::create("Second");
  // The first blow takes 100 to 0, not to -50. The second finds the target dead, so it raises no
  // damage event and does not replace the killer.
  h->takeDamage(150, first);
  h->takeDamage(150, second);
  // The counts are read after a full step, so a second death raised later in the frame would be
  // counted too.
  engine.step(0.02f);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(blows, 1);
  EXPECT_TRUE(h->isDead());
  EXPECT_EQ(h->killer(), first);
  EXPECT_EQ(h->currentHealth, 0.0f);
}

TEST_F(HealthTest, ReachingExactlyZeroKills) {
  Health* h = make(100);
  int deaths = 0;
  h->onDead.subscribe([&](engine::GameObject&) { ++deaths; });
  h->takeDamage(60);
  EXPECT_EQ(deaths, 0);
  // 60 leaves 40, and this blow lands on exactly 0. The death is counted without a step, so onDead
  // is raised inside takeDamage itself.
  h->takeDamage(40);
  EXPECT_EQ(deaths, 1);
}

TEST_F(HealthTest, PlayerDeathRunsTheGameHookFirstAndOnce) {
  Health* h = make(100, true);
  std::vector<std::string> order;
  ShooterHooks::current().onPlayerDead.subscribe([&](Health& who) {
    EXPECT_EQ(&who, h);
    // The dead state is already set when the hook runs, so a subscriber can rely on isDead.
    EXPECT_TRUE(who.isDead());
    order.push_back("hook");
  });
  h->onDead.subscribe([&](engine::GameObject&) { order.push_back("death"); });
  h->takeDamage(70);
  // 100 - 70 leaves 30, so this second blow kills and the third must add nothing to the order.
  h->takeDamage(70);
  h->takeDamage(70);
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "death"}));
}

TEST_F(HealthTest, OtherCharactersDoNotRaiseThePlayerHook) {
  Health* h = make(10, false);
  int hooks = 0;
  ShooterHooks::current().onPlayerDead.subscribe([&](Health&) { ++hooks; });
  h->takeDamage(20);
  EXPECT_TRUE(h->isDead());
  EXPECT_EQ(hooks, 0);
}

TEST_F(HealthTest, HealingStopsAtTheMaximumAndTheDeadStayDead) {
  Health* h = make(100);
  h->takeDamage(50);
  // 50 + 80 would be 130; the result is capped at maxHealth.
  h->addHealth(80);
  EXPECT_EQ(h->currentHealth, 100.0f);
  h->takeDamage(200);
  h->addHealth(50);
  EXPECT_EQ(h->currentHealth, 0.0f);
  EXPECT_TRUE(h->isDead());
  // addHealth leaves a dead character at 0; resetHealth is what revives it, at full health.
  h->resetHealth();
  EXPECT_FALSE(h->isDead());
  EXPECT_EQ(h->currentHealth, 100.0f);
}

TEST_F(HealthTest, HooksBelongToTheirEngine) {
  int hooks = 0;
  ShooterHooks::current().onPlayerDead.subscribe([&](Health&) { ++hooks; });
  {
    // The newest engine becomes the current one, so current() now gives its own empty hooks. When
    // it goes out of scope the outer engine is current again, with its subscriber intact.
    shootertest::ShooterEngine other;
    EXPECT_FALSE(ShooterHooks::current().onPlayerDead.hasSubscribers());
    engine::GameObject* g = engine::GameObject::create("OtherPlayer");
    g->addComponent<Health>([](Health& x) { x.isPlayer = true; })->takeDamage(500);
  }
  EXPECT_EQ(hooks, 0);
  EXPECT_TRUE(ShooterHooks::current().onPlayerDead.hasSubscribers());
}

}  // namespace

namespace {

TEST(HealthAnimation, BlowsAndDeathPlayOnTheCharactersAnimator) {
  shootertest::ShooterEngine engine;
  engine::GameObject* g = engine::GameObject::create("Fighter");
  engine::Animator* a = shooter::CharacterAnimation::ensure(*g);
  auto* h = g->addComponent<Health>();
  engine.step(0.02f);
  h->takeDamage(10);
  engine.step(0.02f);
  // One step after the blow the animator may still be blending, so Hit counts as either the
  // current or the next state.
  EXPECT_TRUE(a->getCurrentAnimatorStateInfo(0).isName("Hit") ||
              a->getNextAnimatorStateInfo(0).isName("Hit"));
  h->takeDamage(500);
  // 20 steps of 0.02 s give 0.4 s for the blend to finish, so only the current state needs
  // checking.
  for (int i = 0; i < 20; ++i) engine.step(0.02f);
  EXPECT_TRUE(a->getCurrentAnimatorStateInfo(0).isName("Dead"));
  // Blows on the dead change nothing.
  h->takeDamage(10);
  for (int i = 0; i < 20; ++i) engine.step(0.02f);
  EXPECT_TRUE(a->getCurrentAnimatorStateInfo(0).isName("Dead"));
}

}  // namespace
