// The sounds the kit's characters make, counted where they reach the mixer: a shot for every
// round fired, a step for every stride walked on the ground, a swing as the hit boxes come on
// and a blow for each strike that lands.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/MeleeHitBox.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/WeaponManager.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using engine::Vector3;
using shootertest::simulate;

std::shared_ptr<engine::AudioClip> namedClip(const char* name) {
  auto clip = engine::AudioClip::tone(300.0f, 0.05f);
  clip->setPath(name);
  return clip;
}

class ShooterSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    shootertest::addGround();
    player = shootertest::addPlayer(Vector3{0, 0, 0});
    simulate(engine, 0.2f);  // settle onto the ground
  }
  int heard(const std::string& path) const {
    const auto counts = mixer.startCounts();
    auto it = counts.find(path);
    return it == counts.end() ? 0 : it->second.heard;
  }

  shootertest::ShooterEngine engine;
  engine::AudioMixer& mixer = engine.service<engine::AudioMixer>();
  shootertest::Player player;
};

TEST_F(ShooterSounds, EveryShotFiredSoundsOnTheGun) {
  shooter::ShootingWeapon* gun = shootertest::addGun(*player.object, 10);
  gun->fireRate = 5;
  gun->clipSize = 100;
  gun->ammo = 100;
  gun->shotSound = namedClip("shot");
  player.weapons->setAim(Vector3{0, 1.4f, 0}, Vector3{0, 0, 1});
  player.weapons->setTriggerHeld(true);
  simulate(engine, 1.0f);
  player.weapons->setTriggerHeld(false);
  ASSERT_EQ(gun->shotsFired(), 5);
  EXPECT_EQ(heard("shot"), 5);
  // On an effects source of the gun's own, so it is switched with the sound setting.
  auto* source = gun->getComponent<engine::AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_EQ(source->output, engine::AudioGroup::Effects);
}

TEST_F(ShooterSounds, StepsFollowTheDistanceWalkedNotTheTimePassed) {
  player.controller->footstepSound = namedClip("step");
  player.controller->strideLength = 1.4f;
  simulate(engine, 2.0f);
  EXPECT_EQ(heard("step"), 0) << "standing still";

  const Vector3 from = player.object->transform().position();
  player.controller->moveInput = Vector3{0, 0, 1};
  simulate(engine, 2.0f);
  const float walked = glm::length(player.object->transform().position() - from);
  ASSERT_GT(walked, 7.0f);
  EXPECT_EQ(heard("step"), static_cast<int>(std::floor(walked / 1.4f)));

  // Sprinting covers more ground in the same time, so more steps.
  const int before = heard("step");
  const Vector3 sprintFrom = player.object->transform().position();
  player.controller->sprintInput = true;
  simulate(engine, 2.0f);
  const float sprinted = glm::length(player.object->transform().position() - sprintFrom);
  EXPECT_GT(sprinted, walked);
  EXPECT_NEAR(heard("step") - before, sprinted / 1.4f, 1.0f);
}

TEST_F(ShooterSounds, AJumpMakesNoStepsWhileInTheAir) {
  player.controller->footstepSound = namedClip("step");
  player.controller->strideLength = 0.5f;
  player.controller->jump();
  simulate(engine, 0.3f);  // rising and falling straight up: no ground covered, no steps
  EXPECT_FALSE(player.controller->isGrounded());
  EXPECT_EQ(heard("step"), 0);
}

TEST_F(ShooterSounds, ASwingWhooshesOnceAndEachBlowThatLandsThuds) {
  engine::GameObject* victim = shootertest::addTarget(Vector3{0, 1, 1.2f}, 100, "Victim");
  engine::GameObject* club = engine::GameObject::create("Club");
  club->transform().setParent(&player.object->transform(), false);
  auto* melee = club->addComponent<shooter::MeleeWeapon>([](shooter::MeleeWeapon& m) {
    m.damage = 20;
    m.swingSound = namedClip("swing");
    m.hitSound = namedClip("blow");
  });
  engine::GameObject* head = engine::GameObject::create("Head");
  head->transform().setParent(&club->transform(), false);
  head->transform().setLocalPosition(Vector3{0, 1.2f, 0.6f});
  head->addComponent<engine::SphereCollider>()->setRadius(0.3f);
  auto* box = head->addComponent<shooter::MeleeHitBox>(
      [](shooter::MeleeHitBox& b) { b.damagePercentage = 50; });
  melee->hitBoxes = {box};
  box->weapon = melee;
  player.weapons->setRightMeleeWeapon(club);
  simulate(engine, 0.1f);

  player.weapons->enableMeleeHitBoxes();
  player.weapons->enableMeleeHitBoxes();  // already on: the same swing
  simulate(engine, 0.5f);
  EXPECT_EQ(heard("swing"), 1);
  EXPECT_EQ(heard("blow"), 1);
  EXPECT_EQ(victim->getComponent<shooter::Health>()->currentHealth, 90.0f);

  // A second swing with the victim out of reach: a whoosh, no blow.
  player.weapons->disableMeleeHitBoxes();
  victim->transform().setPosition(Vector3{0, 1, 30});
  simulate(engine, 0.2f);
  player.weapons->enableMeleeHitBoxes();
  simulate(engine, 0.3f);
  EXPECT_EQ(heard("swing"), 2);
  EXPECT_EQ(heard("blow"), 1);
}

}  // namespace
