// Weapons in the hands: rate of fire, clip and reload, the right-hand slots the game fills and
// empties, dropping the held weapon, melee hit boxes switched by the swing, and the action
// button of a generic action.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "kits/shooter/GenericActionTrigger.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/MeleeHitBox.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/WeaponCollection.h"
#include "kits/shooter/WeaponManager.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using engine::Vector3;
using shooter::ShootingWeapon;
using shootertest::simulate;

// A gun pointed at a distant target with far more health than a test can take away. Each hit costs
// 10, so lost() divided by 10 is the number of hits.
class Guns : public ::testing::Test {
 protected:
  void SetUp() override {
    shootertest::addGround();
    player = shootertest::addPlayer(Vector3{0, 0, 0});
    target = shootertest::addTarget(Vector3{0, 1, 10}, 10000);
    gun = shootertest::addGun(*player.object, 10);
    // The target covers y = 0 to 2 with its front at z = 9.5, so a level view at 1.4 m meets it.
    player.weapons->setAim(Vector3{0, 1.4f, 0}, Vector3{0, 0, 1});
  }
  float lost() const { return 10000 - target->getComponent<shooter::Health>()->currentHealth; }

  shootertest::ShooterEngine engine;
  shootertest::Player player;
  engine::GameObject* target = nullptr;
  ShootingWeapon* gun = nullptr;
};

// Five shots a second are 0.2 s or ten steps apart. With the first shot on step 1 the others fall
// on steps 11, 21, 31 and 41, and a sixth would need step 51, after the trigger is let go at step
// 50.
TEST_F(Guns, HoldingTheTriggerFiresAtTheRateOfFire) {
  gun->fireRate = 5;
  gun->clipSize = 100;
  gun->ammo = 100;
  engine.step(shootertest::kStep);
  std::vector<float> times;
  gun->onShot.subscribe([&] { times.push_back(engine::Time::time()); });
  player.weapons->setTriggerHeld(true);
  simulate(engine, 1.0f);
  ASSERT_EQ(times.size(), 5u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.2f, 1e-4f);
  player.weapons->setTriggerHeld(false);
  // More than two firing intervals pass with the trigger up, so a shot that ignored the release
  // would show in the counts.
  simulate(engine, 0.5f);
  EXPECT_EQ(gun->shotsFired(), 5);
  EXPECT_EQ(gun->ammo, 95);
  EXPECT_NEAR(lost(), 50.0f, 1e-3f);
}

// The trigger is held the whole time. At 20 shots a second an automatic would empty many rounds in
// that second, so a count of one shows that only the press fires.
TEST_F(Guns, ASemiAutomaticFiresOncePerPress) {
  gun->automatic = false;
  gun->fireRate = 20;
  player.weapons->setTriggerHeld(true);
  player.weapons->triggerPressed();
  simulate(engine, 1.0f);
  EXPECT_EQ(gun->shotsFired(), 1);
  player.weapons->triggerPressed();
  engine.step(shootertest::kStep);
  EXPECT_EQ(gun->shotsFired(), 2);
}

// Seven rounds in all, three in the clip and four in reserve. The first reload takes three and
// leaves one; the second can load only that one, so the clip ends at 1 rather than 3.
TEST_F(Guns, AnEmptyClipReloadsFromReserveAfterTheReloadTime) {
  // One shot per 0.02 s step, so a clip of three is gone within the first few steps and the reload
  // begins well before the 0.2 s check.
  gun->fireRate = 50;
  gun->clipSize = 3;
  gun->ammo = 3;
  gun->reserveAmmo = 4;
  gun->reloadTime = 1.0f;
  int emptyClicks = 0, reloads = 0;
  gun->onEmptyClip.subscribe([&] { ++emptyClicks; });
  gun->onFinishReload.subscribe([&] { ++reloads; });
  player.weapons->setTriggerHeld(true);
  simulate(engine, 0.2f);
  EXPECT_EQ(gun->shotsFired(), 3);
  EXPECT_TRUE(gun->isReloading());
  EXPECT_EQ(gun->ammo, 0);
  simulate(engine, 0.7f);  // still reloading: no shots
  EXPECT_EQ(gun->shotsFired(), 3);
  // This brings the total to 1.1 s, past the end of a one-second reload that began once the clip
  // ran dry.
  simulate(engine, 0.2f);
  EXPECT_EQ(reloads, 1);
  simulate(engine, 0.5f);  // three more, the last of the reserve gets loaded
  // Released while the second reload is still running, so the last round is loaded but not fired
  // and can be counted.
  player.weapons->setTriggerHeld(false);
  simulate(engine, 1.5f);
  EXPECT_EQ(gun->shotsFired(), 6);
  EXPECT_EQ(gun->ammo, 1);
  EXPECT_EQ(gun->reserveAmmo, 0);
  // One left in the clip, nothing in reserve: after it, the trigger only clicks.
  player.weapons->setTriggerHeld(true);
  simulate(engine, 0.5f);
  EXPECT_EQ(gun->shotsFired(), 7);
  EXPECT_FALSE(gun->isReloading());
  EXPECT_GT(emptyClicks, 0);
  // All seven rounds hit, at 10 each.
  EXPECT_NEAR(lost(), 70.0f, 1e-3f);
}

TEST_F(Guns, AimsAtWhatTheViewCentresOn) {
  // The view runs above the muzzle; the shot still lands where the view points.
  engine::GameObject* high = shootertest::addTarget(Vector3{0, 3, 8}, 100, "High");
  // The view line at y = 3 passes over the fixture's target, whose top is at y = 2. A shot sent
  // from the 1.4 m high muzzle parallel to the view would go under the high box, so only turning
  // the shot toward the viewed point damages it.
  player.weapons->setAim(Vector3{0, 3, 0}, Vector3{0, 0, 1});
  player.weapons->triggerPressed();
  engine.step(shootertest::kStep);
  EXPECT_LT(high->getComponent<shooter::Health>()->currentHealth, 100.0f);
  // The near face of the high box, half a metre in front of its centre at z = 8.
  EXPECT_NEAR(player.weapons->aimPoint().z, 7.5f, 1e-3f);
}

TEST_F(Guns, SpreadScattersWithinItsConeAndRepeatsForASeed) {
  std::vector<Vector3> first;
  for (int run = 0; run < 2; ++run) {
    // scatter is static and takes no generator, so each run builds a new engine with the same
    // seed. Drawing other random numbers before the loop in just one run would break the
    // comparison.
    shootertest::ShooterEngine e({.seed = 7});
    std::vector<Vector3> dirs;
    for (int i = 0; i < 200; ++i) dirs.push_back(ShootingWeapon::scatter(Vector3{0, 0, 1}, 5.0f));
    float widest = 0;
    for (const Vector3& d : dirs) {
      EXPECT_NEAR(glm::length(d), 1.0f, 1e-4f);
      widest = std::max(widest, engine::math::angle(d, Vector3{0, 0, 1}));
    }
    EXPECT_LE(widest, 5.0f + 1e-3f);
    // A lower bound as well, since a scatter that returned the direction unchanged would pass the
    // upper one.
    EXPECT_GT(widest, 3.0f);
    if (run == 0)
      first = dirs;
    else
      EXPECT_EQ(first, dirs);
  }
}

TEST_F(Guns, TheRightHandSlotsAreWhatTheGameSetsAndClears) {
  EXPECT_TRUE(player.weapons->holdsRightHandWeapon());
  gun->gameObject().setActive(false);  // a hidden weapon is not held
  EXPECT_FALSE(player.weapons->holdsRightHandWeapon());
  gun->gameObject().setActive(true);
  // Clearing empties the slot but leaves the object alive; it is put back into both slots below.
  player.weapons->clearRightWeapon();
  EXPECT_FALSE(player.weapons->holdsRightHandWeapon());
  // A weapon object that is a gun and a club fills both hands.
  engine::GameObject* rifle = &gun->gameObject();
  rifle->addComponent<shooter::MeleeWeapon>();
  player.weapons->setRightWeapon(rifle);
  player.weapons->setRightMeleeWeapon(rifle);
  EXPECT_TRUE(player.weapons->holdsRightHandWeapon());
  EXPECT_TRUE(player.weapons->holdsMeleeWeapon());
  // A plain object is no gun.
  player.weapons->setRightWeapon(target);
  // The target has no ShootingWeapon, so giving it to the slot does not count as holding a gun.
  EXPECT_FALSE(player.weapons->holdsRightHandWeapon());
}

TEST_F(Guns, DroppingTheHeldWeaponEmptiesBothSlotsAndLeavesItOnTheGround) {
  auto* hand = engine::GameObject::create("Hand");
  hand->transform().setParent(&player.object->transform(), false);
  player.weapons->rightHand = hand;
  engine::GameObject* rifle = &gun->gameObject();
  rifle->addComponent<shooter::MeleeWeapon>();
  // The gun was already held before rightHand was set, so it is assigned again to move it under
  // the hand.
  player.weapons->setRightWeapon(rifle);
  player.weapons->setRightMeleeWeapon(rifle);
  EXPECT_EQ(rifle->transform().parent(), &hand->transform());
  auto* collection = player.object->addComponent<shooter::WeaponCollection>();
  collection->addWeapon(rifle);
  engine::GameObject* dropped = nullptr;
  collection->onDropWeapon.subscribe([&](engine::GameObject& g) { dropped = &g; });
  collection->dropWeapon();
  EXPECT_EQ(dropped, rifle);
  EXPECT_FALSE(player.weapons->holdsRightHandWeapon());
  EXPECT_FALSE(player.weapons->holdsMeleeWeapon());
  // A dropped weapon must leave the hand's hierarchy, or it would keep following the player.
  EXPECT_EQ(rifle->transform().parent(), nullptr);
  EXPECT_TRUE(collection->weapons.empty());
  // The player stands at z = 0 facing +z, so the weapon has to end up in front of it.
  EXPECT_GT(rifle->transform().position().z, 0.3f);
  // Nothing in the hands: dropping again does nothing.
  dropped = nullptr;
  collection->dropWeapon();
  EXPECT_EQ(dropped, nullptr);
}

// The striking sphere sits at z = 0.6 with a radius of 0.3 and reaches z = 0.9, while the victim's
// front is at z = 0.7. They overlap from the start, so whether damage is done depends on the hit
// box being switched on, not on movement.
class Melee : public ::testing::Test {
 protected:
  void SetUp() override {
    shootertest::addGround();
    player = shootertest::addPlayer(Vector3{0, 0, 0});
    victim = shootertest::addTarget(Vector3{0, 1, 1.2f}, 100, "Victim");
    club = engine::GameObject::create("Club");
    club->transform().setParent(&player.object->transform(), false);
    melee =
        club->addComponent<shooter::MeleeWeapon>([](shooter::MeleeWeapon& m) { m.damage = 20; });
    engine::GameObject* head = engine::GameObject::create("Head");
    head->transform().setParent(&club->transform(), false);
    head->transform().setLocalPosition(Vector3{0, 1.2f, 0.6f});
    head->addComponent<engine::SphereCollider>()->setRadius(0.3f);
    box = head->addComponent<shooter::MeleeHitBox>(
        [](shooter::MeleeHitBox& b) { b.damagePercentage = 50; });
    // The link is set up in both directions: the weapon lists its boxes and the box points back to
    // its weapon. Both have to name the same pair.
    melee->hitBoxes = {box};
    box->weapon = melee;
    player.weapons->setRightMeleeWeapon(club);
    simulate(engine, 0.1f);
  }
  float health() const { return victim->getComponent<shooter::Health>()->currentHealth; }

  shootertest::ShooterEngine engine;
  shootertest::Player player;
  engine::GameObject* victim = nullptr;
  engine::GameObject* club = nullptr;
  shooter::MeleeWeapon* melee = nullptr;
  shooter::MeleeHitBox* box = nullptr;
};

TEST_F(Melee, HitBoxesAreTaggedTriggersThatStrikeOnlyWhileSwitchedOn) {
  EXPECT_EQ(box->gameObject().tag(), "Ignore Ragdoll");
  // The fixture sets neither the tag nor the trigger flag, so both must come from adding the
  // MeleeHitBox.
  EXPECT_TRUE(box->getComponent<engine::SphereCollider>()->isTrigger());
  simulate(engine, 0.5f);
  EXPECT_EQ(health(), 100.0f);  // touching, but off
  player.weapons->enableMeleeHitBoxes();
  // The box stays on for 25 steps of contact, so a strike repeated each step would cost far more
  // than 10.
  simulate(engine, 0.5f);
  EXPECT_EQ(health(), 90.0f);  // 20 at 50 %, once for the whole swing
  player.weapons->disableMeleeHitBoxes();
  simulate(engine, 0.2f);
  player.weapons->enableMeleeHitBoxes();
  simulate(engine, 0.2f);
  EXPECT_EQ(health(), 80.0f);                       // a new swing strikes again
  EXPECT_EQ(player.health->currentHealth, 100.0f);  // never the wielder
}

TEST_F(Melee, ATriggerPressWithoutAGunSwingsThroughTheAnimation) {
  // The fixture gives the player no gun, which leaves the club to answer the press.
  player.weapons->triggerPressed();
  // The default swing strikes between 30 % and 70 % of its 0.8 s.
  simulate(engine, 1.2f);
  // The box is on from about 0.24 s to 0.56 s, and 1.2 s covers the whole swing, so one strike of
  // 10 has landed and the box is off again.
  EXPECT_EQ(health(), 90.0f);
  EXPECT_FALSE(melee->hitBoxesActive());
}

class ActionTrigger : public ::testing::Test {
 protected:
  void SetUp() override {
    shootertest::addGround();
    zone = engine::GameObject::create("Door");
    zone->transform().setPosition(Vector3{0, 1, 5});
    zone->addComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.setSize(Vector3{2, 2, 2});
      b.setIsTrigger(true);
    });
    action = zone->addComponent<shooter::GenericActionTrigger>();
    player = shootertest::addPlayer(Vector3{0, 0, 0});
    // Subscribed before the first step so that shown holds each change of the button from the
    // start.
    shooter::ShooterHooks::current().onActionButton.subscribe(
        [&](bool on) { shown.push_back(on); });
    simulate(engine, 0.1f);
  }
  shootertest::ShooterEngine engine;
  engine::GameObject* zone = nullptr;
  shooter::GenericActionTrigger* action = nullptr;
  shootertest::Player player;
  std::vector<bool> shown;
};

TEST_F(ActionTrigger, ShowsTheButtonWhileThePlayerIsInsideAndActsOnThePress) {
  int acted = 0;
  action->onPressAction.subscribe([&](engine::GameObject& who) {
    EXPECT_EQ(&who, player.object);
    ++acted;
  });
  player.controller->moveInput = Vector3{0, 0, 1};
  // The zone covers z = 4 to 6, so with its 0.3 m radius the player has to stop between about 3.7
  // and 6.3. A different run speed needs a different walking time here.
  simulate(engine, 1.2f);
  player.controller->moveInput = Vector3{0};
  simulate(engine, 0.2f);
  ASSERT_TRUE(action->playerInside());
  // A single entry: the button is announced on entering, not again on each frame spent inside.
  EXPECT_EQ(shown, std::vector<bool>{true});
  EXPECT_TRUE(shooter::ShooterHooks::current().actionButtonShown());
  engine::Input::system().keyDown(engine::KeyCode::E);
  engine.step(shootertest::kStep);
  engine::Input::system().keyUp(engine::KeyCode::E);
  // A further step with the key up, to show that one press acts once.
  engine.step(shootertest::kStep);
  EXPECT_EQ(acted, 1);
  player.controller->moveInput = Vector3{0, 0, 1};
  // Long enough to walk out of the far side, which must add exactly one false to the record.
  simulate(engine, 1.5f);
  EXPECT_FALSE(action->playerInside());
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

}  // namespace
