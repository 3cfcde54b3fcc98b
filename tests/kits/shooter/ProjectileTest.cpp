// Shots on a real physics world: damage falls off with the distance from the start position,
// ignored tags and layers outside the hit mask are passed through, the shooter never hits
// itself, the game's hit handlers see the hit, and flying projectiles do the same per step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/visual/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/Projectile.h"
#include "kits/shooter/ProjectileRay.h"
#include "kits/shooter/ShooterHooks.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using engine::Vector3;
using shooter::Health;
using shooter::ProjectileHit;
using shooter::ProjectileRay;
using shooter::ProjectileSettings;
using shootertest::simulate;

// The tank missile's numbers: 200 up close, 50 from 10 on.
ProjectileSettings missile() {
  ProjectileSettings s;
  s.minDamage = 50;
  s.maxDamage = 200;
  // Damage is full up to 8 and falls in a straight line to the minimum at 10. At 8.5 a quarter of
  // the band is covered: 200 - 0.25 * 150 = 162.5.
  s.dropOffStart = 8;
  s.dropOffEnd = 10;
  return s;
}

struct FallOffCase {
  float distance;
  float damage;
};

class FallOff : public ::testing::TestWithParam<FallOffCase> {};

TEST_P(FallOff, ByDistanceFromTheStart) {
  EXPECT_NEAR(missile().damageAt(GetParam().distance), GetParam().damage, 1e-3f);
}

// Both ends of the band are in the table: 8 still gives the maximum and 10 already gives the
// minimum. 0 and 25 check that nothing is extrapolated outside it.
INSTANTIATE_TEST_SUITE_P(Table, FallOff,
                         ::testing::Values(FallOffCase{0, 200}, FallOffCase{5, 200},
                                           FallOffCase{8, 200}, FallOffCase{8.5f, 162.5f},
                                           FallOffCase{9, 125}, FallOffCase{10, 50},
                                           FallOffCase{25, 50}));

TEST(FallOffEdges, AStartAtOrPastTheEndIsAStepAtTheStart) {
  ProjectileSettings s = missile();
  // The band now has zero width, so there is nothing to interpolate over. Exactly 8.0 still counts
  // as near, and anything beyond it gets the minimum.
  s.dropOffEnd = s.dropOffStart;
  EXPECT_EQ(s.damageAt(7.9f), 200.0f);
  EXPECT_EQ(s.damageAt(8.0f), 200.0f);
  EXPECT_EQ(s.damageAt(8.1f), 50.0f);
}

// Fixture for shots at real colliders. Targets and boxes are placed on the line y = 1, z = 0 that
// fire shoots along, so their x position alone sets the distance.
class Shots : public ::testing::Test {
 protected:
  // Fires along +x from the origin, 1 m up.
  bool fire(const ProjectileSettings& s, ProjectileHit* hit = nullptr, float range = 50) {
    // The null argument is the effects settings, so these shots leave no tracer or sparks in the
    // scene. The end point is also the limit of the range.
    return ProjectileRay::fire(s, origin, origin + Vector3{range, 0, 0}, nullptr, hit);
  }
  shootertest::ShooterEngine engine;
  Vector3 origin{0, 1, 0};
};

// Shots already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class FallOffOnTargets : public Shots, public ::testing::WithParamInterface<FallOffCase> {};

TEST_P(FallOffOnTargets, TargetTakesTheDamageForItsDistance) {
  // The box's near face is at the case's distance.
  engine::GameObject* t = shootertest::addTarget(Vector3{GetParam().distance + 0.5f, 1, 0}, 500);
  ProjectileSettings s = missile();
  s.startPosition = origin;
  ProjectileHit hit;
  ASSERT_TRUE(fire(s, &hit));
  EXPECT_EQ(hit.object, t);
  EXPECT_NEAR(hit.distance, GetParam().distance, 1e-3f);
  EXPECT_NEAR(t->getComponent<Health>()->currentHealth, 500 - GetParam().damage, 1e-2f);
}

// One case for each part of the curve: full damage, halfway down the band, and the minimum.
INSTANTIATE_TEST_SUITE_P(InsideBetweenBeyond, FallOffOnTargets,
                         ::testing::Values(FallOffCase{4, 200}, FallOffCase{9, 125},
                                           FallOffCase{20, 50}));

TEST_F(Shots, DistanceIsMeasuredFromTheStartPositionNotTheRayStart) {
  engine::GameObject* t = shootertest::addTarget(Vector3{4.5f, 1, 0}, 500);
  ProjectileSettings s = missile();
  // The near face is at x = 4 and the start at x = -5, which makes 9 m and 125 damage. Measured
  // from the ray's origin it would be 4 m and 200.
  s.startPosition = origin - Vector3{5, 0, 0};  // fired from 5 m further back
  ASSERT_TRUE(fire(s));
  EXPECT_NEAR(t->getComponent<Health>()->currentHealth, 500 - 125, 1e-2f);
}

TEST_F(Shots, IgnoredTagsArePassedThrough) {
  engine::GameObject* glass = shootertest::addBox(Vector3{3, 1, 0}, Vector3{0.1f, 3, 3}, "Glass");
  glass->setTag("Glass");
  engine::GameObject* t = shootertest::addTarget(Vector3{6, 1, 0});
  ProjectileSettings s = missile();
  s.startPosition = origin;
  ProjectileHit hit;
  // The pane stops this shot although it already has its tag: a tag matters once the settings list
  // it.
  ASSERT_TRUE(fire(s, &hit));
  EXPECT_EQ(hit.object, glass);
  // The matching tag comes second, so the whole list has to be considered and not just its first
  // entry.
  s.ignoreTags = {"Vehicle", "Glass"};
  ASSERT_TRUE(fire(s, &hit));
  EXPECT_EQ(hit.object, t);
  EXPECT_LT(t->getComponent<Health>()->currentHealth, 100.0f);
}

// Bit n of the mask stands for layer n. When blocked is false the shot must go through the blocker
// and reach the target behind it.
struct MaskCase {
  int blockerLayer;
  uint32_t mask;
  bool blocked;
};

class HitMask : public Shots, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(HitMask, OnlyLayersInTheMaskAreHit) {
  engine::GameObject* blocker =
      shootertest::addBox(Vector3{3, 1, 0}, Vector3{0.5f, 3, 3}, "Blocker");
  blocker->setLayer(GetParam().blockerLayer);
  engine::GameObject* t = shootertest::addTarget(Vector3{6, 1, 0});
  ProjectileSettings s = missile();
  // hitLayer is a signed int, so the cast carries the bits over: 0xFFFFFFFF becomes -1, which
  // still has each layer's bit set.
  s.hitLayer = static_cast<int>(GetParam().mask);
  ProjectileHit hit;
  ASSERT_TRUE(fire(s, &hit));
  EXPECT_EQ(hit.object, GetParam().blocked ? blocker : t);
}

// The blocker's layer is let in by the full mask, taken out of it, left out of a mask with layer 0
// alone, and named next to layer 0. The target is still hit with just bit 0 set, so it has to stay
// on layer 0.
INSTANTIATE_TEST_SUITE_P(Layers, HitMask,
                         ::testing::Values(MaskCase{8, 0xFFFFFFFFu, true},
                                           MaskCase{8, ~(1u << 8), false},
                                           MaskCase{8, 1u << 0, false},
                                           MaskCase{9, (1u << 9) | 1u, true}));

TEST_F(Shots, NothingInTheMaskMeansNoHit) {
  shootertest::addTarget(Vector3{6, 1, 0});
  ProjectileSettings s = missile();
  // The target is in the line of fire but not on layer 12, so fire must return false rather than
  // report an unmasked hit.
  s.hitLayer = 1 << 12;
  EXPECT_FALSE(fire(s));
}

TEST_F(Shots, TheShooterNeverHitsItselfAndTriggersAreNotHit) {
  // The player stands almost at the ray's origin, so the shot has to get past its own shooter's
  // body first.
  auto player = shootertest::addPlayer(Vector3{0.2f, 0, 0});
  engine::GameObject* zone = shootertest::addBox(Vector3{3, 1, 0}, Vector3{1, 3, 3}, "Zone");
  // The zone lies across the line of fire in front of the target; as a solid box it would take the
  // hit.
  zone->getComponent<engine::BoxCollider>()->setIsTrigger(true);
  engine::GameObject* t = shootertest::addTarget(Vector3{6, 1, 0});
  ProjectileSettings s = missile();
  s.shooter = player.object;
  ProjectileHit hit;
  ASSERT_TRUE(fire(s, &hit));
  EXPECT_EQ(hit.object, t);
  // No damageSender is set here, so the hit names the shooter as its sender.
  EXPECT_EQ(hit.sender, player.object);
  EXPECT_EQ(player.health->currentHealth, 100.0f);
}

TEST_F(Shots, DamageNamesTheSenderGivenOverTheShooter) {
  engine::GameObject* tank = engine::GameObject::create("Tank");
  engine::GameObject* t = shootertest::addTarget(Vector3{6, 1, 0});
  engine::GameObject* reported = nullptr;
  // The sender is read from the target's own damage event, which shows that the settings'
  // damageSender travels through the shot into Health.
  t->getComponent<Health>()->onReceiveDamage.subscribe(
      [&](const shooter::Damage& d) { reported = d.sender.get(); });
  ProjectileSettings s = missile();
  s.damageSender = tank;
  ASSERT_TRUE(fire(s));
  EXPECT_EQ(reported, tank);
}

TEST_F(Shots, TwoLethalShotsInOneFrameKillOnce) {
  engine::GameObject* t = shootertest::addTarget(Vector3{3, 1, 0}, 100);
  int deaths = 0;
  t->getComponent<Health>()->onDead.subscribe([&](engine::GameObject&) { ++deaths; });
  ProjectileSettings s = missile();
  s.startPosition = origin;
  ASSERT_TRUE(fire(s));
  // The first shot deals 200 to 100 health. The second must still report a hit, since the body is
  // there to be struck, but it must not raise onDead again.
  ASSERT_TRUE(fire(s));
  engine.step(shootertest::kStep);
  EXPECT_EQ(deaths, 1);
}

// Stand-ins for game components the kit knows nothing about.
class EnemyBase : public engine::Component {
 public:
  // Written by the handler registered below, so the test can see how often it ran and with what
  // damage.
  int hits = 0;
  float lastDamage = 0;
};
class Pedestrian : public engine::Component {
 public:
  std::vector<int> damages;
};

TEST_F(Shots, HitHandlersRunForTheComponentTheyNameAndTheirTag) {
  engine::GameObject* base = shootertest::addBox(Vector3{4, 1, 0}, Vector3{1, 3, 3}, "Base");
  base->addComponent<EnemyBase>();
  // The walker stands in its own lane at z = 5, clear of the first shot. Its near face is at 9.5 -
  // 0.5 = 9.
  engine::GameObject* walker = shootertest::addBox(Vector3{9.5f, 1, 5}, Vector3{1, 2, 1}, "Walker");
  walker->addComponent<Pedestrian>();
  auto& hooks = shooter::ShooterHooks::current();
  // Registered without a tag, so having the component is enough for this handler to run.
  hooks.addHitHandler<EnemyBase>([](EnemyBase& b, const ProjectileHit& h) {
    engine::Log::info("Hello");
    ++b.hits;
    b.lastDamage = h.damage;
  });
  hooks.addHitHandler<Pedestrian>(
      [](Pedestrian& p, const ProjectileHit& h) {
        p.damages.push_back(static_cast<int>(h.damage));
      },
      "Human");
  // The capture has to exist before the shot, because the handler logs while fire is running.
  engine::LogCapture log;
  ProjectileSettings s = missile();
  s.startPosition = origin;
  ASSERT_TRUE(fire(s));
  EXPECT_EQ(base->getComponent<EnemyBase>()->hits, 1);
  EXPECT_NEAR(base->getComponent<EnemyBase>()->lastDamage, 200.0f, 1e-3f);
  EXPECT_TRUE(log.containsExactly("Hello"));

  // The pedestrian's handler wants the "Human" tag; it stands 9 m from this shot's start.
  s.startPosition = Vector3{0, 1, 5};
  // The shot counts as a hit even though no handler runs: handlers react to a hit and do not
  // decide whether there was one.
  ASSERT_TRUE(ProjectileRay::fire(s, Vector3{0, 1, 5}, Vector3{50, 1, 5}));
  EXPECT_TRUE(walker->getComponent<Pedestrian>()->damages.empty());
  walker->setTag("Human");
  ASSERT_TRUE(ProjectileRay::fire(s, Vector3{0, 1, 5}, Vector3{50, 1, 5}));
  // At 9 m the damage is 200 - 0.5 * 150 = 125. The list has one entry, so the earlier untagged
  // shot left nothing behind.
  EXPECT_EQ(walker->getComponent<Pedestrian>()->damages, std::vector<int>{125});
  EXPECT_EQ(base->getComponent<EnemyBase>()->hits, 1);
}

TEST_F(Shots, EffectsShowATracerAndSparksThatGoAway) {
  shootertest::addTarget(Vector3{6, 1, 0});
  shooter::HitEffectSettings fx;
  ProjectileSettings s = missile();
  ASSERT_TRUE(ProjectileRay::fire(s, origin, origin + Vector3{50, 0, 0}, &fx));
  auto lines = engine.findObjectsOfType<engine::LineRenderer>();
  ASSERT_EQ(lines.size(), 1u);
  // The tracer's second point is where the shot struck, the near face at 6 - 0.5, and not the end
  // of the 50 m range.
  EXPECT_NEAR(lines[0]->positions.at(1).x, 5.5f, 1e-3f);
  auto sparks = engine.findObjectsOfType<engine::ParticleSystem>();
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(sparks[0]->particleCount(), fx.sparkCount);
  // Both effects must have removed themselves within this second; nothing in the test destroys
  // them.
  simulate(engine, 1.0f);
  EXPECT_TRUE(engine.findObjectsOfType<engine::LineRenderer>().empty());
  EXPECT_TRUE(engine.findObjectsOfType<engine::ParticleSystem>().empty());
}

// True flies the missile as a rigid body, false moves it by the projectile's own velocity field.
// Both must give the same hit and damage.
class Flying : public ::testing::TestWithParam<bool> {};

TEST_P(Flying, AProjectileHitsWhatLiesOnItsWayWithItsFallOff) {
  shootertest::ShooterEngine engine;
  const bool withBody = GetParam();
  // The near face is at 20, past the end of the fall-off, so the missile deals 50 and leaves 450.
  // At 30 m/s it arrives after about 0.67 s, within the simulated second.
  engine::GameObject* t = shootertest::addTarget(Vector3{20.5f, 1, 0}, 500);
  engine::GameObject* tank = engine::GameObject::create("Tank");
  engine::GameObject* m = engine::GameObject::create("Missile");
  m->transform().setPosition(Vector3{0, 1, 0});
  if (withBody) {
    m->addComponent<engine::BoxCollider>()->setSize(Vector3{0.2f, 0.2f, 0.6f});
    // Without gravity the body stays at the target's height for the whole flight.
    m->addComponent<engine::Rigidbody>()->setUseGravity(false);
  }
  auto* p = m->addComponent<shooter::Projectile>([&](shooter::Projectile& pr) {
    pr.settings = missile();
    pr.settings.shooter = tank;
    pr.settings.damageSender = tank;
    pr.settings.startPosition = Vector3{0, 1, 0};
    pr.velocity = Vector3{30, 0, 0};
  });
  if (withBody) m->getComponent<engine::Rigidbody>()->setVelocity(Vector3{30, 0, 0});
  // The missile is destroyed on impact, so it is watched through a Ref, which turns false then;
  // the raw pointer must not be used after the simulation.
  const engine::Ref<engine::GameObject> missileRef(m);
  int hits = 0;
  p->onHit.subscribe([&](const ProjectileHit& h) {
    ++hits;
    EXPECT_EQ(h.sender, tank);
  });
  simulate(engine, 1.0f);
  EXPECT_EQ(hits, 1);
  EXPECT_NEAR(t->getComponent<Health>()->currentHealth, 450.0f, 1e-2f);
  EXPECT_FALSE(missileRef);  // gone after the hit
}

INSTANTIATE_TEST_SUITE_P(BodyOrVelocity, Flying, ::testing::Values(true, false));

TEST(FlyingLife, AMissThatFliesOnRemovesItselfAtTheEndOfItsLife) {
  shootertest::ShooterEngine engine;
  engine::GameObject* m = engine::GameObject::create("Stray");
  m->addComponent<shooter::Projectile>([](shooter::Projectile& p) {
    p.velocity = Vector3{0, 0, 10};
    // There is nothing to hit here, so the lifetime alone ends the flight: present after 0.4 s,
    // gone after 0.6 s.
    p.lifeTime = 0.5f;
  });
  const engine::Ref<engine::GameObject> ref(m);
  simulate(engine, 0.4f);
  EXPECT_TRUE(ref);
  simulate(engine, 0.2f);
  EXPECT_FALSE(ref);
}

}  // namespace
