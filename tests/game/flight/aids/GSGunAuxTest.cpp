// Guns: fire rate, dual-gun alternation, the projectile and explosion pools, projectile flight
// and impacts, the explosion's shrink, aiming and the failure cases.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/flight/GWindBasic.h"
#include "game/flight/aids/FlightAidMath.h"
#include "game/flight/aids/GSExplosionAux.h"
#include "game/flight/aids/GSGunAux.h"
#include "game/flight/aids/GSProjectileAux.h"
#include "tests/game/flight/aids/AidsTestScene.h"

namespace {

using engine::Vector3;
using game::GAircraft;
using game::GSExplosionAux;
using game::GSGunAux;
using game::GSProjectileAux;

// An aircraft high above any ground, inactive templates for projectiles and explosions, and the
// fire key held from the start. A gun from addGun therefore shoots as soon as the engine steps,
// unless its rate is 0.
class Guns : public ::testing::Test {
 protected:
  void SetUp() override {
    plane = aidstest::makeAircraft({0, 500, 0});
    a = plane->getComponent<GAircraft>();
    projectileTemplate = engine::GameObject::create("bullet");
    projectileTemplate->addComponent<GSProjectileAux>();
    // Inactive, the template neither flies nor counts as a live object; the guns make their
    // projectiles from it.
    projectileTemplate->setActive(false);
    explosionTemplate = engine::GameObject::create("blast");
    explosionTemplate->addComponent<GSExplosionAux>();
    explosionTemplate->setActive(false);
    keys.keys.held.insert(game::GKey::Return);
  }
  // Adds a gun 3 units ahead of the aircraft's origin, fired by the held key. The rate value
  // starts at 0, so the first shot falls on the first step and not a full period later.
  GSGunAux* addGun(float rate, const char* name = "gun") {
    engine::GameObject* g = engine::GameObject::create(name);
    g->transform().setParent(&plane->transform(), false);
    g->transform().setLocalPosition({0, 0, 3});
    return g->addComponent<GSGunAux>([&](GSGunAux& k) {
      k.inputShotSource = GSGunAux::TAxisSource::keys;
      k.inputShotRate = rate;
      k.inputShotRate_value = 0;
      k.projectileClass = projectileTemplate;
      k.explosionClass = explosionTemplate;
    });
  }
  // Counts the projectile objects that exist, including the sleeping ones in a pool, and leaves
  // out the template. A reused projectile therefore does not raise the number, while a newly made
  // one does.
  int liveProjectileObjects() {
    int n = 0;
    for (GSProjectileAux* p : engine.findObjectsOfType<GSProjectileAux>(true))
      if (&p->gameObject() != projectileTemplate) ++n;
    return n;
  }
  aidstest::AidsEngine engine;
  aidstest::KeyScope keys;
  engine::GameObject* plane = nullptr;
  GAircraft* a = nullptr;
  engine::GameObject* projectileTemplate = nullptr;
  engine::GameObject* explosionTemplate = nullptr;
};

// Rate 4 means one shot per 0.25 s, or 12.5 steps. The first falls on step 1 and the fifth is not
// due until about step 51, so 50 steps hold exactly four.
TEST_F(Guns, RateFourFiresFourShotsInFiftySteps) {
  GSGunAux* gun = addGun(4);
  engine.run(50, 0.02f);
  EXPECT_EQ(gun->shotsLaunched(), 4);
  engine.run(50, 0.02f);
  EXPECT_EQ(gun->shotsLaunched(), 8);
}

// A rate of 0 means no shots at all, even with the trigger held. The second gun shows that the
// trigger does work in the same scene.
TEST_F(Guns, RateZeroNeverFiresAndAReleasedTriggerStops) {
  GSGunAux* still = addGun(0, "still");
  GSGunAux* gun = addGun(10);
  engine.run(10, 0.02f);
  EXPECT_EQ(still->shotsLaunched(), 0);
  const int fired = gun->shotsLaunched();
  EXPECT_GT(fired, 0);
  keys.keys.held.clear();
  engine.run(20, 0.02f);
  EXPECT_EQ(gun->shotsLaunched(), fired);
}

TEST_F(Guns, CoupledGunsFireInTurn) {
  GSGunAux* left = addGun(4, "left");
  GSGunAux* right = addGun(4, "right");
  // The coupling has to be set on both sides, since each gun holds off only the partner it points
  // to.
  left->dualGunCouple = right;
  right->dualGunCouple = left;
  std::vector<std::pair<int, char>> shots;  // step, gun
  int l = 0, r = 0;
  for (int step = 0; step < 200; ++step) {
    engine.step(0.02f);
    // A shot is noticed by a change of the gun's counter. If both fired in one step the pair would
    // be recorded zero steps apart and fail the gap check.
    if (left->shotsLaunched() != l) shots.push_back({step, 'L'});
    if (right->shotsLaunched() != r) shots.push_back({step, 'R'});
    l = left->shotsLaunched();
    r = right->shotsLaunched();
  }
  // The loop below checks neighbours only and would pass with one shot or none, so a minimum count
  // comes first.
  ASSERT_GE(shots.size(), 14u);
  for (size_t i = 1; i < shots.size(); ++i) {
    EXPECT_NE(shots[i].second, shots[i - 1].second) << i;
    // The partner waits at least half a period: 0.125 s, 6.25 steps.
    EXPECT_GE(shots[i].first - shots[i - 1].first, 6) << i;
  }
  // Each gun keeps to at most 4 shots a second.
  EXPECT_LE(l, 4 * 4 + 1);
  EXPECT_LE(r, 4 * 4 + 1);
}

// The first shot lives 0.1 s, or 5 steps, and then goes to the head of the pool. The second is due
// about 50 steps after the first and must take that object, so the object count stays at 1 while
// the shot count reaches 2.
TEST_F(Guns, ADeadProjectileIsReusedBeforeANewOneIsMade) {
  GSGunAux* gun = addGun(1);
  gun->projectileLifetime = 0.1f;
  engine.step(0.02f);
  ASSERT_EQ(gun->shotsLaunched(), 1);
  EXPECT_EQ(liveProjectileObjects(), 1);
  engine.run(10, 0.02f);  // it dies after 0.1 s
  GSProjectileAux* dead = gun->firstSleepedProjectile.get();
  ASSERT_NE(dead, nullptr);
  EXPECT_FALSE(dead->alive);
  EXPECT_FALSE(dead->gameObject().activeSelf());
  engine.run(50, 0.02f);  // the second shot
  EXPECT_EQ(gun->shotsLaunched(), 2);
  EXPECT_EQ(liveProjectileObjects(), 1);
  // By now the second flight may have ended as well, so the object may be flying or back in the
  // pool.
  EXPECT_TRUE(dead->alive || dead->pooled());
}

// Holds only while the default lifetime is longer than these 0.6 s and nothing is hit; otherwise
// dead projectiles would be reused and there would be fewer objects than shots.
TEST_F(Guns, AnEmptyPoolMakesOneProjectilePerShot) {
  GSGunAux* gun = addGun(10);
  engine.run(30, 0.02f);
  EXPECT_EQ(liveProjectileObjects(), gun->shotsLaunched());
}

// The pool is a linked list threaded through nextSleeped. Adding a projectile that is already its
// head would link it to itself, and the next two shots would then both take the same object.
TEST_F(Guns, AProjectilePutBackTwiceSitsInThePoolOnce) {
  GSGunAux* gun = addGun(1);
  engine.step(0.02f);
  std::vector<GSProjectileAux*> live;
  for (GSProjectileAux* p : engine.findObjectsOfType<GSProjectileAux>(true))
    if (p->alive) live.push_back(p);
  ASSERT_EQ(live.size(), 1u);
  GSProjectileAux* p = live[0];
  // Impact, then its lifetime runs out in the same step, then a stray second report.
  gun->OnProjectileImpact(p, engine::RaycastHit{});
  p->die();
  gun->OnProjectileDied(p);
  EXPECT_EQ(gun->firstSleepedProjectile.get(), p);
  // With a single entry the head has no successor; a self-link would show up here.
  EXPECT_EQ(p->nextSleeped.get(), nullptr);
  // Two shots later, two different objects fly.
  gun->projectileLaunch();
  gun->projectileLaunch();
  std::set<GSProjectileAux*> flying;
  for (GSProjectileAux* q : engine.findObjectsOfType<GSProjectileAux>(true))
    if (q->alive) flying.insert(q);
  // One is the pooled projectile, the other had to be made because the pool was empty by then.
  EXPECT_EQ(flying.size(), 2u);
}

TEST_F(Guns, ImpactOnAWallPlacesAnExplosionThatBlowsTheWind) {
  // The wall is 2 deep and centred at 60, so its near face is at 59. A projectile covers 10 units
  // a step and could jump over the wall, so stopping at exactly 59 depends on checking the path
  // between two positions.
  aidstest::addBox({0, 500, 60}, {40, 40, 2}, "wall");
  GSGunAux* gun = addGun(1);
  gun->explosionForce = 300;
  gun->explosionSize = 2;
  engine.run(10, 0.02f);  // 500 units/s: the wall at 60 is reached on the first steps
  ASSERT_EQ(gun->shotsLaunched(), 1);
  // An impact returns the projectile to the pool and leaves it at the point it hit.
  GSProjectileAux* p = gun->firstSleepedProjectile.get();
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->transform().position().z, 59, 0.01f);
  std::vector<GSExplosionAux*> blasts;
  // Without the true argument the search skips inactive objects, which keeps the template out.
  for (GSExplosionAux* e : engine.findObjectsOfType<GSExplosionAux>())
    if (e->alive) blasts.push_back(e);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_NEAR(blasts[0]->transform().position().z, 59, 0.01f);
  EXPECT_EQ(blasts[0]->size, 2);
  const auto& wind = game::GWindBasic::globals.get();
  EXPECT_EQ(wind.blowPeak, 300);  // the amount itself fades with the blast
  EXPECT_NEAR(wind.blowSource.z, 59, 0.01f);
  EXPECT_EQ(wind.blowFrequency, 7777);
  EXPECT_EQ(wind.blowDistanceExponent, 1.75f);
}

TEST_F(Guns, ProjectilesPassThroughTheirOwnAircraft) {
  GSGunAux* gun = addGun(1);
  gun->transform().setLocalPosition({0, 0, -6});  // behind the hull, firing through it
  // The projectile starts at the muzzle itself, behind the hull, and three steps at 10 units each
  // carry it through the whole aircraft.
  gun->projectileBornAtDistance = 0;
  engine.run(3, 0.02f);
  ASSERT_EQ(gun->shotsLaunched(), 1);
  // An empty explosion pool together with no live blast means that no explosion was made at all,
  // not even one that has already ended.
  EXPECT_EQ(gun->firstSleepedExplosion.get(), nullptr);
  std::vector<GSExplosionAux*> blasts;
  for (GSExplosionAux* e : engine.findObjectsOfType<GSExplosionAux>())
    if (e->alive) blasts.push_back(e);
  EXPECT_TRUE(blasts.empty());
}

TEST_F(Guns, ExplosionShrinksOverItsLifeThenReturnsToThePool) {
  // Rate 0 keeps the gun from firing on its own, so the blast placed by hand is the only one.
  GSGunAux* gun = addGun(0);
  engine.step(0.02f);
  gun->explosionLifetime = 5;
  // The arguments are position, rotation, size and velocity. With size 2, a lifetime of 5 s and a
  // drift of 1 unit/s upwards, half the life leaves scale 2 x 0.5 = 1 at height 2.5.
  ASSERT_TRUE(gun->explosionPlace({0, 0, 0}, engine::math::kIdentity, 2, {0, 1, 0}));
  GSExplosionAux* e = nullptr;
  for (GSExplosionAux* x : engine.findObjectsOfType<GSExplosionAux>())
    if (x->alive) e = x;
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->wakeUp(gun, 5, false));  // refused while alive
  engine.run(125, 0.02f);                  // 2.5 s
  EXPECT_NEAR(e->scale.x, 1, 1e-3);
  EXPECT_NEAR(e->transform().localScale().y, 1, 1e-3);
  EXPECT_NEAR(e->transform().position().y, 2.5f, 1e-3);
  // Together with the first 125 steps this makes 5.1 s, just past the lifetime.
  engine.run(130, 0.02f);
  EXPECT_FALSE(e->alive);
  EXPECT_EQ(gun->firstSleepedExplosion.get(), e);
  EXPECT_FALSE(e->gameObject().activeSelf());
  // Reused for the next blast.
  ASSERT_TRUE(gun->explosionPlace({5, 0, 0}, engine::math::kIdentity, 1, Vector3{0}));
  EXPECT_TRUE(e->alive);
  // The pool held only this explosion, so taking it for the new blast leaves the pool empty.
  EXPECT_EQ(gun->firstSleepedExplosion.get(), nullptr);
}

// The first step fires and the second has to retire the projectile. A lifetime of 0 must not be
// taken for endless life.
TEST_F(Guns, ALifetimeOfZeroExpiresAtOnce) {
  GSGunAux* gun = addGun(1);
  gun->projectileLifetime = 0;
  engine.step(0.02f);
  engine.step(0.02f);
  GSProjectileAux* p = gun->firstSleepedProjectile.get();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->alive);
}

// Calls fly() directly instead of stepping the engine, so only the flight integration is tested
// and neither lifetime nor gun plays a part.
TEST_F(Guns, ProjectileFlightAppliesAccelerationsAndDrags) {
  GSGunAux* gun = addGun(0);
  engine.step(0.02f);
  gun->projectileInitialSpeed = 100;
  gun->projectileAcceleration = {0, -10, 0};
  gun->projectilePerpendicularDrag = 0;
  gun->projectileParallelDrag = 0;
  gun->projectileLaunch();
  GSProjectileAux* p = nullptr;
  for (GSProjectileAux* x : engine.findObjectsOfType<GSProjectileAux>())
    if (x->alive) p = x;
  ASSERT_NE(p, nullptr);
  const Vector3 start = p->transform().position();
  for (int i = 0; i < 50; ++i) p->fly(0.02f);
  // 50 steps of 0.02 s make one second. The velocity is updated before the position, so the fall
  // comes to 5.1 and not the exact 5; moving first would give 4.9, which the tolerance tells
  // apart.
  EXPECT_NEAR(p->velocity.y, -10, 1e-3);
  EXPECT_NEAR(p->velocity.z, 100, 1e-2);
  // Semi-implicit steps: y = -10 x dt^2 x (1 + ... + 50).
  EXPECT_NEAR(p->transform().position().y - start.y, -10 * 0.0004f * 1275, 1e-2);
  // The parallel drag decays the speed along the axis, never past zero.
  p->acceleration = Vector3{0};
  p->dragParallel = 2;
  // If the nose followed the velocity the drag axis would not stay fixed along +z.
  p->raycastImprovedCollisionAlignToVelocity = false;
  p->transform().setForward({0, 0, 1});
  p->velocity = {0, 0, 100};
  for (int i = 0; i < 50; ++i) p->fly(0.02f);
  // The decay is a true exponential: 100 x e^-2 = 13.53. Subtracting a share of the speed each
  // step would give 100 x 0.96^50, about 12.99, and fail.
  EXPECT_NEAR(p->velocity.z, 100 * std::exp(-2.0f), 0.01f);
  // Drag x dt is now 20000, so a plain linear step would throw the speed far below zero.
  p->dragParallel = 1e6f;
  p->fly(0.02f);
  EXPECT_GE(p->velocity.z, 0);
}

TEST_F(Guns, ShotsKickTheAircraftBackAndShakeIt) {
  auto* rb = plane->getComponent<engine::Rigidbody>();
  GSGunAux* gun = addGun(1);
  engine.step(0.02f);
  ASSERT_EQ(gun->shotsLaunched(), 1);
  // The gun fires in the first step; the second gives the physics time to turn the kick into
  // velocity. The barrel points along +z, so the recoil has to be negative.
  engine.step(0.02f);
  EXPECT_LT(rb->velocity().z, 0);
  EXPECT_LT(a->vibrationAmplitudePeak, 0);
  EXPECT_EQ(a->vibrationFrequency, 777);
}

TEST_F(Guns, ACrashedAircraftsGunStaysSilent) {
  GSGunAux* gun = addGun(10);
  a->isCrashed = true;
  engine.run(20, 0.02f);
  EXPECT_EQ(gun->shotsLaunched(), 0);
}

TEST_F(Guns, MissingTemplatesAreLoggedOnce) {
  engine::LogCapture log;
  GSGunAux* gun = addGun(10);
  // Taken away before the first step, so the gun meets the missing template at its first launch.
  // At rate 10 about six launches fall due in 30 steps, yet one line is logged and none of them
  // counts as a shot.
  gun->projectileClass.reset();
  engine.run(30, 0.02f);
  int lines = 0;
  for (const auto& l : log.lines())
    if (l.text.find("no projectile template") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(gun->shotsLaunched(), 0);
}

// With a halo assigned, pulling the trigger only lights it, and the projectile leaves when the
// halo's 0.1 s are over. Six further steps cover those 5 steps with one to spare and end well
// before the next shot at 1 s.
TEST_F(Guns, TheFlashDelaysTheLaunch) {
  engine::GameObject* flash = engine::GameObject::create("flash");
  GSGunAux* gun = addGun(1);
  gun->gunHalo = flash;
  gun->gunHaloLifetime = 0.1f;
  engine.step(0.02f);
  EXPECT_FALSE(flash->activeSelf() && gun->shotsLaunched() > 0);
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_EQ(gun->shotsLaunched(), 0);
  engine.run(6, 0.02f);
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_EQ(gun->shotsLaunched(), 1);
}

struct AimCase {
  float degreesRight;
  float yaw;  // the asin form: never beyond 90
};

class Aim : public Guns, public ::testing::WithParamInterface<AimCase> {};

// The camera sits where the gun is and the mouse is at the centre of the 1280 x 720 screen, so the
// ray runs along the camera's forward and its yaw is the wish itself.
TEST_P(Aim, YawWishFromTheCameraRay) {
  engine::GameObject* cam = engine::GameObject::create("cam");
  cam->setTag("MainCamera");
  cam->addComponent<engine::Camera>();
  cam->transform().setPosition({0, 500, 3});
  cam->transform().setEulerAngles({0, GetParam().degreesRight, 0});
  engine::Input::system().setScreenSize(1280, 720);
  engine::Input::system().setMousePosition({640, 360});
  GSGunAux* gun = addGun(0);
  // Without the raycast the aim follows the ray alone and does not depend on what it would hit.
  gun->raycastEnabled = false;
  engine.step(0.02f);
  EXPECT_NEAR(gun->applyYaw, GetParam().yaw, 0.05f);
  EXPECT_NEAR(gun->applyPitch, 0, 0.05f);
  // The joint turns toward it at 50 degrees a second.
  EXPECT_NEAR(std::fabs(gun->currentYaw), GetParam().yaw == 0 ? 0 : 1, 1e-3);
}

// The asin form cannot tell front from back: the sine of 135 degrees equals that of 45, so a
// target behind the gun gives the mirrored angle in front.
INSTANTIATE_TEST_SUITE_P(Angles, Aim,
                         ::testing::Values(AimCase{30, 30}, AimCase{-30, -30}, AimCase{90, 90},
                                           AimCase{135, 45}, AimCase{-135, -45}));

TEST(AimMath, AngleBetweenIsFiniteForParallelAndZeroVectors) {
  const Vector3 f{0, 0, 1}, up{0, 1, 0};
  EXPECT_EQ(game::aids::angleBetween(f, f, up), 0);
  // A zero vector has no direction; normalizing it blindly would give NaN instead of the 0
  // expected here.
  EXPECT_EQ(game::aids::angleBetween(f, Vector3{0}, up), 0);
  EXPECT_NEAR(game::aids::angleBetween(f, {1, 0, 0}, up), 90, 1e-3);
  // Slightly longer than unit: asin's argument is clamped.
  EXPECT_NEAR(game::aids::angleBetween({0, 0, 1.0001f}, {1.0001f, 0, 0}, up), 90, 1e-3);
}

}  // namespace

namespace {

// The gun keeps the main camera it found while that one stays on and tagged, and aims through
// the next one once it is switched off (boarding hands the view to the aircraft's camera) or
// loses its tag.
TEST_F(Guns, AimFollowsTheMainCameraWhenTheViewChanges) {
  // Makes a camera at the gun's own position, so the yaw given here is the yaw the gun should wish
  // for.
  auto camera = [](const char* name, float yaw, bool tagged) {
    engine::GameObject* c = engine::GameObject::create(name);
    if (tagged) c->setTag("MainCamera");
    c->addComponent<engine::Camera>();
    c->transform().setPosition({0, 500, 3});
    c->transform().setEulerAngles({0, yaw, 0});
    return c;
  };
  // Opposite yaws make the sign of applyYaw tell which camera the gun is using.
  engine::GameObject* street = camera("street", 30, true);
  engine::GameObject* chase = camera("chase", -30, true);
  // The chase camera carries the tag as well, so being inactive is all that keeps the gun from
  // choosing it at first.
  chase->setActive(false);
  engine::Input::system().setScreenSize(1280, 720);
  engine::Input::system().setMousePosition({640, 360});
  GSGunAux* gun = addGun(0);
  gun->raycastEnabled = false;
  engine.step(0.02f);
  EXPECT_NEAR(gun->applyYaw, 30, 0.05f);
  street->setActive(false);
  chase->setActive(true);
  // applyYaw is the wish and not the joint's angle, so it swings from 30 to -30 within this single
  // step, while currentYaw would move by just 1 degree.
  engine.step(0.02f);
  EXPECT_NEAR(gun->applyYaw, -30, 0.05f);
  // Untagged, the chase camera is no main camera any more; the street one is back.
  chase->setTag("Untagged");
  // Both cameras are now active and only the tag separates them, so the gun has to give up the one
  // it holds when the tag goes.
  street->setActive(true);
  engine.step(0.02f);
  EXPECT_NEAR(gun->applyYaw, 30, 0.05f);
}

}  // namespace
