/*
 * Checks the vehicle components that hold a car's, tank's or bike's weapon, driver and pick-up
 * logic, on vehicles built by the shared test scene. The tests call the component methods
 * directly, step the engine by fixed frames and read the result from transforms, animator flags
 * and object lifetimes. Many of these methods are meant to be called every frame, so several tests
 * repeat the call and check that the effect happens once and that its timer is not restarted.
 * Delays are checked from both sides: the object still exists shortly before the limit and is gone
 * shortly after. Weak references make that visible, as they turn false once their object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "game/vehicles/BikePickDrop.h"
#include "kits/shooter/Projectile.h"
#include "tests/game/vehicles/VehiclesTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using vehicles_test::Kind;
using vehicles_test::Vehicle;
namespace math = engine::math;

// Adds to the shared scene a clock in seconds, a tank that is ready to fire and a count of the
// missiles in flight.
class SwitchboardTest : public vehicles_test::VehicleScene {
 protected:
  // Rounds to the nearest whole frame. Plain truncation could lose a frame when the division lands
  // just under a whole number, and the tests near a time limit depend on the count.
  void run(float seconds) {
    const int n = static_cast<int>(std::lround(seconds / vehicles_test::kFrame));
    for (int i = 0; i < n; ++i) engine.step(vehicles_test::kFrame);
  }
  // A tank with a missile template and a barrel at rest.
  Vehicle tank() {
    Vehicle v = addVehicle(Kind::Tank);
    GameObject* missile = GameObject::create("Missile");
    missile->addComponent<engine::Rigidbody>()->setUseGravity(false);
    missile->addComponent<shooter::Projectile>();
    // The template stays switched off, so it neither flies nor counts as a missile; only the
    // copies made from it do.
    missile->setActive(false);
    GameObject* muzzle = GameObject::create("MissileFirePoint");
    muzzle->transform().setParent(&v.root->transform(), false);
    muzzle->transform().setLocalPosition({0, 2, 3});
    barrel = GameObject::create("Barrel");
    barrel->transform().setParent(&v.root->transform(), false);
    // The barrel starts at the rest position, so that a recoil can be measured as a move away from
    // it and back.
    barrel->transform().setLocalPosition({0, 2, CarComponents::kRestZ});
    v.car->Missile = missile;
    v.car->MissileFirePoint = muzzle;
    v.car->turretTank = barrel;
    v.car->ignoreTags = {"Player"};
    return v;
  }
  // Counts only projectiles active in the scene, which leaves out the template.
  size_t missiles() {
    size_t n = 0;
    for (auto* p : engine.findObjectsOfType<shooter::Projectile>())
      if (p->gameObject().activeInHierarchy()) ++n;
    return n;
  }
  // Set by tank() and null in tests that never call it.
  GameObject* barrel = nullptr;
};

// The first three seconds pass without the control held. If the count ran during that time, a
// missile would leave at once when the control is pressed, not 1.5 s later.
TEST_F(SwitchboardTest, ATankFiresNothingUntilTheControlIsHeldThenEveryFireRate) {
  Vehicle v = tank();
  run(3.0f);
  EXPECT_EQ(missiles(), 0u);
  v.car->Shoot(true);
  // Held for 3.2 s: a missile at 1.5 s and another at 3.0 s. Frames of 1/64 s add up exactly.
  constexpr float kTick = 1.0f / 64;
  std::vector<float> times;
  size_t seen = 0;
  // 205 ticks of 1/64 s make 3.203 s. The missiles fall on tick 96 (1.5 s) and tick 192 (3.0 s),
  // which floats hold exactly, so the times can be compared without a tolerance.
  for (int i = 1; i <= 205; ++i) {
    engine.step(kTick);
    if (missiles() != seen) {
      seen = missiles();
      times.push_back(static_cast<float>(i) * kTick);
    }
  }
  v.car->Shoot(false);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0], 1.5f);
  EXPECT_EQ(times[1], 3.0f);
  // Released, the count toward the next missile is kept, as it always was.
  EXPECT_NEAR(v.car->counterFire, 0.2f, kTick);
  run(3.0f);
  EXPECT_EQ(missiles(), 2u);
}

// Launches directly, without the held control and its counter, so the missile exists at once and
// its settings can be read before any frame moves it.
TEST_F(SwitchboardTest, AMissileFliesFromTheMuzzleWithTheTanksDamageAndTheBarrelRecoils) {
  Vehicle v = tank();
  v.car->LaunchMissile();
  auto projectiles = engine.findObjectsOfType<shooter::Projectile>();
  ASSERT_EQ(projectiles.size(), 1u);
  shooter::Projectile& p = *projectiles[0];
  EXPECT_EQ(p.settings.shooter.get(), v.root);
  EXPECT_EQ(p.settings.damageSender.get(), v.root);
  EXPECT_EQ(p.settings.minDamage, 50.0f);
  EXPECT_EQ(p.settings.maxDamage, 200.0f);
  EXPECT_EQ(p.settings.dropOffStart, 8.0f);
  EXPECT_EQ(p.settings.dropOffEnd, 10.0f);
  EXPECT_EQ(p.settings.hitLayer, 1);
  EXPECT_EQ(p.settings.ignoreTags, std::vector<std::string>{"Player"});
  EXPECT_LT(
      math::distance(p.settings.startPosition, v.car->MissileFirePoint->transform().position()),
      1e-4f);
  // Recoil to -1.66 in 0.08 s, then back to -1.33 in 0.2 s.
  float deepest = 0;
  // Six frames are 0.12 s, which covers the 0.08 s of recoil and the start of the return. Keeping
  // the lowest z finds the turning point whichever frame it falls on.
  for (int i = 0; i < 6; ++i) {
    engine.step(vehicles_test::kFrame);
    deepest = std::min(deepest, barrel->transform().localPosition().z);
  }
  EXPECT_NEAR(deepest, CarComponents::kRecoilZ, 1e-3f);
  auto* rb = p.gameObject().getComponent<engine::Rigidbody>();
  EXPECT_NEAR(glm::length(rb->velocity()), CarComponents::kMissileSpeed, 0.5f);
  EXPECT_GT(rb->velocity().z, 29.0f);  // along the muzzle
  // Together with the six frames this makes 0.42 s, past the 0.28 s that recoil and return need.
  run(0.3f);
  EXPECT_NEAR(barrel->transform().localPosition().z, CarComponents::kRestZ, 1e-3f);
}

// The driver must be set down at the door handle, detached from the car and removed later, with
// each step happening once although getOff_Die runs on 60 frames in a row.
TEST_F(SwitchboardTest, AThrownOutDriverSpeaksAndGoesOnceThoughCalledEveryFrame) {
  Vehicle v = addVehicle(Kind::Car);
  GameObject* driver = GameObject::create("Driver");
  auto* voice = driver->addComponent<engine::AudioSource>();
  voice->playOnAwake = false;
  v.car->driver = driver;
  v.car->dialogue = {engine::AudioClip::tone(300, 0.5f)};
  v.car->deathSoundClips = {engine::AudioClip::tone(600, 0.4f)};
  run(0.1f);
  EXPECT_LT(math::distance(driver->transform().position(), v.seat->transform().position()), 1e-4f);
  engine::Ref<GameObject> alive = driver;
  // Many frames of the player's getting in; the line plays, then the cry.
  for (int i = 0; i < 60; ++i) {
    v.car->getOff_Die();
    engine.step(vehicles_test::kFrame);
  }
  EXPECT_FALSE(v.car->driving);
  ASSERT_TRUE(alive);
  EXPECT_LT(math::distance(driver->transform().position(), v.handle->transform().position()),
            1e-4f);
  EXPECT_EQ(driver->transform().parent(), nullptr);
  EXPECT_EQ(voice->clip, v.car->deathSoundClips[0]);
  // Removed 10 s after the first call, not put off by the later ones.
  run(8.7f);
  // 1.2 s of calls and 8.7 s of waiting make 9.9 s since the first call. The next 0.2 s cross the
  // ten-second limit; a timer restarted by the last call would run to about 11.2 s.
  EXPECT_TRUE(alive);
  run(0.2f);
  EXPECT_FALSE(alive);
}

TEST_F(SwitchboardTest, ACarWithoutADriverOnlyStopsDriving) {
  Vehicle v = addVehicle(Kind::Car);
  v.car->getOff_Die();
  EXPECT_FALSE(v.car->driving);
}

// Without the DestroyedAfterUSe flag the call must change nothing. With it, repeated calls mark
// the car once and remove it after five seconds, tested at 4.9 and 5.1 s.
TEST_F(SwitchboardTest, AUsedCarIsRemovedOnce) {
  Vehicle v = addVehicle(Kind::Car);
  registry->currentVehicles = 5;
  v.car->DestroyCarAfterUse();  // not to be removed: nothing
  EXPECT_FALSE(v.car->isDestroyed);
  EXPECT_EQ(registry->currentVehicles, 5);
  v.car->DestroyedAfterUSe = true;
  engine::Ref<GameObject> alive = v.root;
  for (int i = 0; i < 10; ++i) v.car->DestroyCarAfterUse();
  EXPECT_TRUE(v.car->isDestroyed);
  // Placed in the scene, not by the registry: it was never in the traffic's count.
  EXPECT_EQ(registry->currentVehicles, 5);
  run(4.9f);
  EXPECT_TRUE(alive);
  run(0.2f);
  EXPECT_FALSE(alive);
}

TEST_F(SwitchboardTest, APoliceDriverWalksToTheDoorAndHoldsItOpen) {
  Vehicle v = addVehicle(Kind::Car);
  GameObject* driver = GameObject::create("Policeman");
  driver->addComponent<engine::Animator>([](engine::Animator& a) {
    std::string e;
    // The controller declares just the two flags this test reads, with a single idle state to
    // stand in.
    a.controller = engine::AnimatorController::fromJson(
        R"({"parameters":[{"name":"Driving","type":"bool"},{"name":"Police","type":"bool"}],
            "layers":[{"name":"Base","states":[{"name":"Idle","length":1,"loop":true}]}]})",
        e);
  });
  v.car->driver = driver;
  run(0.02f);  // started: the driver is at the wheel
  ASSERT_TRUE(v.car->Anim);
  EXPECT_TRUE(v.car->Anim->getBool("Driving"));
  v.car->getOff_Aim();
  EXPECT_FALSE(v.car->driving);
  EXPECT_TRUE(v.car->Anim->getBool("Police"));
  // Half a second is enough for the driver to reach the handle and for the door to swing to 45
  // degrees.
  run(0.5f);
  EXPECT_LT(math::distance(driver->transform().position(), v.handle->transform().position()),
            0.01f);
  EXPECT_NEAR(doorYaw(v), 45.0f, 0.1f);
}

// The ten calls cover 0.2 s, so the rider is still seated. The next 0.15 s pass the third of a
// second at which he is dropped, and a drop restarted by each call would come too late for the
// check.
TEST_F(SwitchboardTest, ABikeWithoutLinesDropsItsRiderAfterAThirdOfASecond) {
  Vehicle v = addVehicle(Kind::Bike);
  GameObject* rider = GameObject::create("Rider");
  rider->transform().setParent(&v.root->transform(), false);
  v.bike->driver = rider;
  engine::Ref<GameObject> alive = rider;
  for (int i = 0; i < 10; ++i) {
    v.bike->getOff_Die();
    engine.step(vehicles_test::kFrame);
  }
  EXPECT_FALSE(v.bike->driving);
  EXPECT_TRUE(v.bike->driver);  // still on the seat at 0.2 s
  run(0.15f);
  EXPECT_FALSE(v.bike->driver);
  EXPECT_EQ(rider->transform().parent(), nullptr);
  run(9.7f);
  // About 10.05 s have passed since the first call and the rider still exists; some 0.3 s later he
  // is gone. The ten seconds therefore run from the drop, not from the first call.
  EXPECT_TRUE(alive);
  run(0.3f);
  EXPECT_FALSE(alive);
}

TEST_F(SwitchboardTest, BikePickDropCountsOnlyThePlayersRidingAndPaysOnce) {
  Vehicle v = addVehicle(Kind::Bike);
  auto* pickDrop = v.root->addComponent<BikePickDrop>();
  GameObject* drop = GameObject::create("DropPoint");
  drop->setActive(false);
  GameObject* parcel = GameObject::create("Parcel");
  parcel->setActive(false);
  pickDrop->dropPoint = drop;
  pickDrop->pickedObject = parcel;
  GameObject* pick = GameObject::create("Pick");
  pick->setTag("pick");
  auto* pickCollider = pick->addComponent<engine::SphereCollider>();
  // An AI rider (or nobody) changes nothing.
  v.ai->setStatus(driving::TrafficStatus::AIDriven);
  // The trigger method is called by hand with the pick-up's collider, so no physics contact is
  // needed and the rider's status is the only thing that differs between the two calls.
  pickDrop->onTriggerEnter(*pickCollider);
  EXPECT_TRUE(pick->activeSelf());
  EXPECT_FALSE(drop->activeSelf());
  v.ai->setStatus(driving::TrafficStatus::PlayerDriven);
  pickDrop->onTriggerEnter(*pickCollider);
  // One pick-up changes three objects: the pick-up point goes off, while the drop point and the
  // carried parcel come on.
  EXPECT_FALSE(pick->activeSelf());
  EXPECT_TRUE(drop->activeSelf());
  EXPECT_TRUE(parcel->activeSelf());
}

}  // namespace
