// The kit's components by name with their fields and scene-callable operations, and the player
// and enemy templates: they load, wire up, and an enemy from its template fights a player from
// theirs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/io/TemplateLibrary.h"
#include "kits/shooter/EnemyController.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonCamera.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/ThirdPersonInput.h"
#include "kits/shooter/WeaponCollection.h"
#include "kits/shooter/WeaponManager.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using engine::Vector3;

// Without the environment variable the path is relative to the working directory, so the test must
// then run from the source root. The null check is needed because a std::string cannot be built
// from a null pointer. For example, templates/shooter_player.json becomes
// ./content/templates/shooter_player.json.
std::string contentPath(const std::string& file) {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(root ? root : ".") + "/content/" + file;
}

// Names that must be found for one component type. They are registered names, which may differ
// from the C++ ones: Health's takeDamage is listed as TakeDamage.
struct TypeCase {
  const char* type;
  std::vector<const char*> fields;
  std::vector<const char*> methods;
};

class Registration : public ::testing::TestWithParam<TypeCase> {
 protected:
  shootertest::ShooterEngine engine;
};

TEST_P(Registration, TypesAreCreatableByNameWithTheirFieldsAndOperations) {
  const TypeCase& c = GetParam();
  engine::GameObject* g = engine::GameObject::create("Thing");
  // The component is created from its registered name alone, as data that knows no C++ type would
  // do it.
  engine::Component* comp = g->addComponent(c.type);
  ASSERT_NE(comp, nullptr) << c.type;
  engine::FieldList list;
  comp->describe(list);
  // EXPECT rather than ASSERT, so one run reports each missing name of the type instead of
  // stopping at the first.
  for (const char* f : c.fields) EXPECT_NE(list.find(f), nullptr) << c.type << "." << f;
  // Fields are described by the component instance, while methods are looked up on the registered
  // type, so the two can go out of step and are checked separately.
  const engine::TypeInfo* info = engine::TypeRegistry::instance().find(c.type);
  ASSERT_NE(info, nullptr);
  for (const char* m : c.methods) EXPECT_NE(info->findMethod(m), nullptr) << c.type << "." << m;
}

// Renaming or dropping a registered field or method fails here. An empty method list means that
// just creation and fields are checked for that type.
INSTANTIATE_TEST_SUITE_P(
    Types, Registration,
    ::testing::Values(
        TypeCase{"shooter.Health",
                 {"maxHealth", "currentHealth", "isImmortal", "isPlayer"},
                 {"TakeDamage", "addHealth", "resetHealth"}},
        TypeCase{"shooter.ThirdPersonController",
                 {"walkSpeed", "runSpeed", "sprintSpeed", "crouchSpeed", "jumpSpeed", "stepOffset",
                  "slopeLimit", "skinWidth", "crouchHeight", "collisionMask"},
                 {"stopMoving", "jump"}},
        TypeCase{"shooter.ThirdPersonInput",
                 {"lockInput", "cameraRef", "horizontalInput", "verticalInput", "jumpInput",
                  "sprintInput", "crouchInput", "aimInput", "shotInput", "reloadInput"},
                 {"setLockInput", "LockInput", "UnlockInput"}},
        TypeCase{"shooter.ThirdPersonCamera",
                 {"target", "distance", "height", "rightOffset", "minPitch", "maxPitch",
                  "xSensitivity", "ySensitivity", "clipRadius", "cullingMask"},
                 {"setCameraLocked"}},
        TypeCase{
            "shooter.WeaponManager",
            {"rightWeapon", "rightMeleeWeapon", "rightHand", "aimRange", "aimLayer"},
            {"setRightWeapon", "setRightMeleeWeapon", "clearRightWeapon", "clearRightMeleeWeapon",
             "reload", "meleeAttack", "enableMeleeHitBoxes", "disableMeleeHitBoxes"}},
        TypeCase{"shooter.WeaponCollection",
                 {"weapons", "manager", "dropDistance"},
                 {"dropWeapon", "addWeapon"}},
        TypeCase{"shooter.ShootingWeapon",
                 {"fireRate", "clipSize", "ammo", "reserveAmmo", "reloadTime", "range", "spread",
                  "minDamage", "maxDamage", "dropOffStart", "dropOffEnd", "ignoreTags", "hitLayer",
                  "muzzle", "effects"},
                 {"reload"}},
        TypeCase{"shooter.Projectile", {"settings", "effects", "velocity", "lifeTime"}, {}},
        TypeCase{"shooter.MeleeWeapon", {"damage", "hitBoxes", "owner"}, {}},
        TypeCase{"shooter.MeleeHitBox", {"damagePercentage", "weapon"}, {"setActive"}},
        TypeCase{"shooter.EnemyController",
                 {"patrolPoints", "detectRange", "fieldOfView", "shootRange", "keepDistance",
                  "aimSpread", "removeAfterDeath", "targetTag", "weapon"},
                 {}},
        TypeCase{"shooter.GenericActionTrigger",
                 {"actionInput", "playerTag", "onDoAction"},
                 {"doAction"}}));

TEST(ProjectileFields, TheMissileSettingsAreReachableByName) {
  shootertest::ShooterEngine engine;
  engine::GameObject* g = engine::GameObject::create("Missile");
  engine::Component* p = g->addComponent("shooter.Projectile");
  ASSERT_NE(p, nullptr);
  engine::FieldList list;
  p->describe(list);
  const engine::FieldList::Item* settings = list.find("settings");
  ASSERT_NE(settings, nullptr);
  engine::FieldList inner;
  // The settings field is a struct, so its members are not in the outer list. The item carries the
  // struct's type and its address, and describing those gives the inner names.
  settings->field.type->describe(settings->field.ptr, inner);
  for (const char* f : {"shooter", "damageSender", "ignoreTags", "hitLayer", "startPosition",
                        "minDamage", "maxDamage", "dropOffStart", "dropOffEnd"})
    EXPECT_NE(inner.find(f), nullptr) << f;
}

class Templates : public ::testing::Test {
 protected:
  // Loads a template and puts a copy of it into the scene. A helper that returns a value cannot
  // use ASSERT, so a failed load is recorded with its error text and null is returned; callers
  // that use the result need their own null check.
  engine::GameObject* spawn(const char* file, const Vector3& at) {
    std::string error;
    engine::GameObject* t =
        engine.service<engine::TemplateLibrary>().load(contentPath(file), &error);
    EXPECT_NE(t, nullptr) << error;
    return t ? engine.instantiate(*t, at, engine::math::kIdentity) : nullptr;
  }
  shootertest::ShooterEngine engine;
};

TEST_F(Templates, ThePlayerComesArmedWithItsCameraAndControls) {
  shootertest::addGround();
  // Placed slightly above the ground, so the character has to come down onto it before it counts
  // as grounded.
  engine::GameObject* rig = spawn("templates/shooter_player.json", Vector3{0, 0.05f, 0});
  ASSERT_NE(rig, nullptr);
  // spawn returns the root of the rig. The character itself is a child of it, so it is found by
  // its tag.
  engine::GameObject* player = engine.findWithTag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->transform().isChildOf(rig->transform()));
  auto* weapons = player->getComponent<shooter::WeaponManager>();
  ASSERT_NE(weapons, nullptr);
  EXPECT_TRUE(weapons->holdsRightHandWeapon());
  EXPECT_TRUE(player->getComponent<shooter::Health>()->isPlayer);
  auto* camera = engine.findObjectOfType<shooter::ThirdPersonCamera>();
  ASSERT_NE(camera, nullptr);
  // The links inside the template must point at the copies in this scene: the camera follows this
  // player, and the player's input refers back to this camera.
  EXPECT_EQ(camera->target.get(), player);
  EXPECT_EQ(player->getComponent<shooter::ThirdPersonInput>()->cameraRef.get(), camera);
  // Grounding is worked out while the engine steps, so the check needs this time to pass first.
  shootertest::simulate(engine, 0.5f);
  EXPECT_TRUE(player->getComponent<shooter::ThirdPersonController>()->isGrounded());
  // The held pistol fires from its muzzle.
  auto* gun = weapons->rightWeapon.get();
  // A muzzle at the weapon's own origin would give a length of 0, so this shows that the template
  // places the muzzle apart from it.
  EXPECT_GT(glm::length(gun->muzzlePosition() - gun->transform().position()), 0.1f);
  // Dropping through the collection must also empty the hand in the weapon manager, which is a
  // separate component.
  player->getComponent<shooter::WeaponCollection>()->dropWeapon();
  EXPECT_FALSE(weapons->holdsRightHandWeapon());
}

TEST_F(Templates, AnEnemyFromItsTemplateFightsAPlayerFromTheirsAndDies) {
  shootertest::addGround(0.0f, 60.0f);
  // The ground must exist before the bake, and the bake comes before the enemy is spawned, so that
  // it has a mesh to walk on from the start.
  ASSERT_TRUE(shootertest::bakeNavMesh(engine));
  spawn("templates/shooter_player.json", Vector3{0, 0.05f, 8});
  // The two start 16 m apart on the z axis, and the player does nothing during the first phase, so
  // any health it loses is the enemy's doing.
  engine::GameObject* enemy = spawn("templates/shooter_enemy.json", Vector3{0, 0, -8});
  ASSERT_NE(enemy, nullptr);
  engine::GameObject* player = engine.findWithTag("Player");
  auto* playerHealth = player->getComponent<shooter::Health>();
  auto* ai = enemy->getComponent<shooter::EnemyController>();
  ASSERT_NE(ai->weapon.get(), nullptr);
  int kills = 0;
  // Subscribed before the fight begins, so the enemy's death cannot go uncounted.
  shooter::ShooterHooks::current().onEnemyDead.subscribe([&](shooter::Health&) { ++kills; });
  shootertest::simulate(engine, 4.0f);
  EXPECT_LT(playerHealth->currentHealth, playerHealth->maxHealth);
  EXPECT_NE(ai->state(), shooter::EnemyState::Patrol);

  // The player turns round and shoots back until the enemy falls.
  auto* weapons = player->getComponent<shooter::WeaponManager>();
  // The enemy's object is removed some time after its death, so its removal is checked through
  // this Ref and not through the raw pointer.
  const engine::Ref<engine::GameObject> enemyRef(enemy);
  // The limit of 600 steps keeps a fight that never ends from hanging the test. Stopping at the
  // first kill also ends the use of the enemy pointer before the body is removed.
  for (int i = 0; i < 600 && kills == 0; ++i) {
    const Vector3 eye = player->transform().position() + Vector3{0, 1.5f, 0};
    // The aim is worked out again on each step because the enemy may move. The direction runs from
    // the eye at 1.5 m to a point 1 m above the enemy's feet and is passed on without being
    // normalised.
    weapons->setAim(eye, enemy->transform().position() + Vector3{0, 1.0f, 0} - eye);
    weapons->setTriggerHeld(true);
    engine.step(shootertest::kStep);
  }
  EXPECT_EQ(kills, 1);
  // The body stays for a while after death, so this runs long enough for the delayed removal to
  // have happened.
  shootertest::simulate(engine, 5.5f);
  EXPECT_FALSE(enemyRef);
  // Everything the kit used was set up beforehand, as the app does.
  EXPECT_TRUE(engine.missingServices().empty());
}

}  // namespace
