// The gameplay scene played through its own controls: the shooter player dressed as a figure
// stands at the spawn under the third-person main camera, walks from the stick and the keys,
// jumps, turns the view from a drag on the free screen, and shoots an arena enemy dead through
// "Fire1"; the arena's enemies patrol, fight a player who comes in, and are removed after dying.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"
#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/city/EnemySpawner.h"
#include "game/city/HumanoidFigure.h"
#include "game/city/ShooterFigure.h"
#include "kits/shooter/EnemyController.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonCamera.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/WeaponManager.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

class PlayerInCity : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    const std::string content = std::string(root ? root : ".") + "/content";
    previousRoot_ = engine::AssetLibrary::instance().root();
    engine::AssetLibrary::instance().setRoot(content);
    builder = std::make_shared<engine::JsonSceneBuilder>(content);
    skyway_test::addGameplayServices(engine);
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay"));
    ASSERT_EQ(builder->lastError(), "");
    enemiesAtLoad = engine.findObjectsWithTag("Enemy").size();
    engine.step(kFrame);
    player = engine.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    controller = player->getComponent<shooter::ThirdPersonController>();
    health = player->getComponent<shooter::Health>();
    camera = engine.findObjectOfType<shooter::ThirdPersonCamera>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(health, nullptr);
    ASSERT_NE(camera, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(engine.missingServices().empty());
    engine::AssetLibrary::instance().setRoot(previousRoot_);
  }

  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
      engine.step(kFrame);
  }
  engine::InputSystem& input() { return engine.service<engine::InputSystem>(); }
  Vector2 centreOf(const char* name) {
    GameObject* g = engine.findObject(name);
    EXPECT_NE(g, nullptr) << name;
    return g ? g->getComponent<engine::RectTransform>()->screenRect().center() : Vector2(0);
  }
  std::vector<GameObject*> enemies() { return engine.findObjectsWithTag("Enemy"); }
  Vector3 spawn() { return engine.findObject("PlayerSpawn")->transform().position(); }
  Vector3 arena() { return engine.findObject("TestArena")->transform().position(); }
  static float flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
  }
  // Turns the view so that its centre ray passes through `point`; the camera orbits, so the
  // angles are refined from where it then stands.
  void aimCameraAt(const Vector3& point) {
    for (int i = 0; i < 6; ++i) {
      camera->updateCamera(0);
      const Vector3 d = engine::math::normalized(point - camera->viewOrigin());
      camera->setAngles(std::atan2(d.x, d.z) * 57.29578f, -std::asin(d.y) * 57.29578f);
    }
    camera->updateCamera(0);
  }
  // Puts the player on the arena floor `distance` short of `enemy`, on the arena's side.
  void placeFacing(GameObject& enemy, float distance) {
    const Vector3 e = enemy.transform().position();
    Vector3 away = arena() - e;
    away.y = 0;
    away = engine::math::normalized(away);
    controller->teleport(e + away * distance);
    engine.step(kFrame);
  }

  engine::Engine engine;
  std::shared_ptr<engine::JsonSceneBuilder> builder;
  GameObject* player = nullptr;
  shooter::ThirdPersonController* controller = nullptr;
  shooter::Health* health = nullptr;
  shooter::ThirdPersonCamera* camera = nullptr;
  size_t enemiesAtLoad = 0;

 private:
  std::string previousRoot_;
};

TEST_F(PlayerInCity, ThePlayerStandsOnTheGroundAtTheSpawnUnderTheMainCamera) {
  run(2.0f);
  EXPECT_TRUE(controller->isGrounded());
  const Vector3 p = player->transform().position();
  EXPECT_LT(flat(p, spawn()), 0.05f);
  EXPECT_NEAR(p.y, spawn().y, 0.05f);  // on the pavement, neither sunk nor floating
  EXPECT_NEAR(controller->speed(), 0, 1e-3f);
  // The main camera is the one that follows the player, behind and above its head.
  engine::Camera* main = engine::Camera::main(engine);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(&main->gameObject(), &camera->gameObject());
  EXPECT_EQ(camera->target.get(), player);
  const Vector3 eye = camera->transform().position();
  EXPECT_GT(eye.y, p.y + 1.5f);
  EXPECT_GT(flat(eye, p), 2.0f);
  EXPECT_LT(flat(eye, p), 4.5f);
  // The marker and the tag stay with the real player.
  EXPECT_EQ(player->name(), "Player");
  EXPECT_NE(engine.findObject("MiniMapIcon"), nullptr);
}

TEST_F(PlayerInCity, ThePlayerWearsTheBlueFigureWithTheGunInItsRightHand) {
  auto* figure = player->getComponent<city::HumanoidFigure>();
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->palette, city::FigurePalette::Blue);
  auto* weapons = player->getComponent<shooter::WeaponManager>();
  ASSERT_NE(weapons, nullptr);
  EXPECT_TRUE(weapons->holdsRightHandWeapon());
  engine::Transform* shoulder = figure->part("RightShoulder");
  ASSERT_NE(shoulder, nullptr);
  EXPECT_EQ(weapons->rightHand->transform().parent(), shoulder);
  // No capsule stand-in is drawn alongside the figure.
  EXPECT_EQ(engine.findObject("Body"), nullptr);
  // Aiming lifts the arm, and the gun then points the way the player faces.
  input().setMouseButton(1, true);
  run(0.5f);
  EXPECT_GT(figure->rightArmPitch(), 80.0f);
  const Vector3 gunForward = weapons->rightWeapon->transform().forward();
  EXPECT_GT(glm::dot(gunForward, player->transform().forward()), 0.9f);
  input().setMouseButton(1, false);
}

struct WalkCase {
  const char* name;
  bool stick;  // the on-screen stick; otherwise the W key
};

class PlayerWalks : public PlayerInCity, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PlayerWalks, ForwardMovesItAlongTheView) {
  run(0.5f);
  const Vector3 start = player->transform().position();
  const Vector3 forward = camera->planarForward();
  if (GetParam().stick) {
    const Vector2 knob = centreOf("StickKnob");
    input().touchBegin(1, knob);
    engine.step(kFrame);
    input().touchMove(1, knob + Vector2(0, 100));  // straight up, past the rim
  } else {
    input().keyDown(engine::KeyCode::W);
  }
  auto* figure = player->getComponent<city::HumanoidFigure>();
  float widestSwing = 0;
  for (int i = 0; i < 60; ++i) {
    engine.step(kFrame);
    widestSwing = std::max(widestSwing, std::abs(figure->leftLegSwing()));
  }
  EXPECT_NEAR(engine::Input::getAxis("Vertical"), 1, 1e-3f);
  const Vector3 moved = player->transform().position() - start;
  EXPECT_GT(glm::dot(moved, forward), 3.0f);  // a run of 4.5 m/s for a second
  EXPECT_LT(std::abs(glm::dot(moved, camera->planarRight())), 0.2f);
  EXPECT_GT(widestSwing, 20.0f) << "the figure's legs swing with the speed";
  if (GetParam().stick)
    input().touchEnd(1);
  else
    input().keyUp(engine::KeyCode::W);
  run(1.0f);
  EXPECT_NEAR(controller->speed(), 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PlayerWalks,
                         ::testing::Values(WalkCase{"stick", true}, WalkCase{"key", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerInCity, TheJumpButtonLiftsThePlayerAndItLandsAgain) {
  run(1.0f);
  const float ground = player->transform().position().y;
  const Vector2 jump = centreOf("JumpButton");
  input().touchBegin(3, jump);
  engine.step(kFrame);
  input().touchEnd(3);
  float top = ground;
  for (int i = 0; i < 120; ++i) {
    engine.step(kFrame);
    top = std::max(top, player->transform().position().y);
  }
  // v² / 2g for the 5 m/s take-off.
  EXPECT_NEAR(top - ground, 25.0f / (2 * 9.81f), 0.1f);
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NEAR(player->transform().position().y, ground, 0.05f);
}

TEST_F(PlayerInCity, DraggingTheFreeScreenTurnsTheViewAndTheStickDoesNot) {
  run(0.2f);
  const float yaw = camera->yaw();
  // A drag beside the stick walks; it does not turn the view.
  const Vector2 knob = centreOf("StickKnob");
  input().touchBegin(1, knob);
  engine.step(kFrame);
  input().touchMove(1, knob + Vector2(60, 0));
  engine.step(kFrame);
  input().touchEnd(1);
  engine.step(kFrame);
  EXPECT_NEAR(camera->yaw(), yaw, 1e-3f);
  // Moving the bare mouse does not turn it either: the mouse is a finger here.
  input().setMousePosition({400, 400});
  engine.step(kFrame);
  input().setMousePosition({700, 420});
  engine.step(kFrame);
  EXPECT_NEAR(camera->yaw(), yaw, 1e-3f);
  // A drag in the middle of the screen does.
  input().touchBegin(2, {640, 420});
  engine.step(kFrame);
  input().touchMove(2, {740, 420});
  engine.step(kFrame);
  input().touchEnd(2);
  engine.step(kFrame);
  EXPECT_NEAR(camera->yaw() - yaw, 100 * camera->touchSensitivity, 0.5f);
  // The look keys turn it as well.
  const float before = camera->yaw();
  input().keyDown(engine::KeyCode::L);
  run(0.5f);
  input().keyUp(engine::KeyCode::L);
  EXPECT_GT(camera->yaw(), before + 20);
  // And so does a look axis that a pad or a bot publishes under the mouse's name.
  run(0.5f);
  const float padStart = camera->yaw();
  auto axis = input().virtualInput().registerAxis("Mouse X");
  input().virtualInput().setAxis("Mouse X", 0.5f);
  run(10 * kFrame);
  input().virtualInput().unregisterAxis("Mouse X");
  EXPECT_NEAR(camera->yaw() - padStart, 10 * 0.5f * camera->xSensitivity, 0.5f);
}

TEST_F(PlayerInCity, TheLeftMouseButtonIsAFingerNotATrigger) {
  auto* gun = player->getComponent<shooter::WeaponManager>()->rightWeapon.get();
  ASSERT_NE(gun, nullptr);
  run(0.2f);
  input().setMouseButton(0, true);
  run(0.5f);
  EXPECT_FALSE(engine::Input::getButton("Fire1"));
  input().setMouseButton(0, false);
  EXPECT_EQ(gun->shotsFired(), 0);
  // The keyboard still fires.
  input().keyDown(engine::KeyCode::LeftControl);
  run(0.5f);
  EXPECT_TRUE(engine::Input::getButton("Fire1"));
  input().keyUp(engine::KeyCode::LeftControl);
  EXPECT_GT(gun->shotsFired(), 0);
}

TEST_F(PlayerInCity, TheArenaHoldsFourEnemyFiguresAtItsSpawnPoints) {
  const std::vector<GameObject*> found = enemies();
  std::vector<GameObject*> points = engine.findObjectsWithTag("EnemySpawn");
  ASSERT_EQ(points.size(), 4u);
  ASSERT_EQ(found.size(), points.size());
  // Already there when the load returns: a bot or a mission reading the scene finds them.
  EXPECT_EQ(enemiesAtLoad, found.size());
  for (GameObject* e : found) {
    auto* figure = e->getComponent<city::HumanoidFigure>();
    ASSERT_NE(figure, nullptr) << e->name();
    EXPECT_EQ(figure->palette, city::FigurePalette::Enemy);
    auto* ai = e->getComponent<shooter::EnemyController>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->weapon->transform().parent(), figure->part("RightShoulder"));
    float nearest = 1e9f;
    for (GameObject* p : points)
      nearest = std::min(nearest, flat(p->transform().position(), e->transform().position()));
    EXPECT_LT(nearest, 0.5f) << e->name();
    // Far from the spawn, nobody has seen the player yet.
    EXPECT_GT(flat(e->transform().position(), player->transform().position()), 60.0f);
  }
  // They patrol: after a while they have walked, and their legs swing while they do.
  float walked = 0, fastest = 0;
  std::vector<Vector3> start;
  for (GameObject* e : found) start.push_back(e->transform().position());
  for (int i = 0; i < 180; ++i) {
    engine.step(kFrame);
    for (GameObject* e : found)
      fastest = std::max(fastest, e->getComponent<city::ShooterFigure>()->measuredSpeed());
  }
  for (size_t i = 0; i < found.size(); ++i) {
    walked = std::max(walked, flat(found[i]->transform().position(), start[i]));
    EXPECT_EQ(found[i]->getComponent<shooter::EnemyController>()->state(),
              shooter::EnemyState::Patrol);
  }
  EXPECT_GT(walked, 2.0f);
  EXPECT_GT(fastest, 0.8f);
  EXPECT_EQ(health->currentHealth, health->maxHealth);
}

TEST_F(PlayerInCity, EnemiesSeeAPlayerWhoComesInAndShootIt) {
  GameObject* enemy = enemies().front();
  placeFacing(*enemy, 12.0f);
  auto* ai = enemy->getComponent<shooter::EnemyController>();
  run(3.0f);
  EXPECT_TRUE(ai->state() == shooter::EnemyState::Attack ||
              ai->state() == shooter::EnemyState::Chase);
  EXPECT_LT(health->currentHealth, health->maxHealth);
  // The HUD's bar shows what is left once a frame has passed without a new hit (a shot in the
  // last frame may land after the HUD has read the health).
  ai->setEnabled(false);
  engine.step(kFrame);
  auto* fill = engine.findObject("HealthFill")->getComponent<engine::Image>();
  EXPECT_NEAR(fill->fillAmount, health->currentHealth / health->maxHealth, 1e-5f);
  EXPECT_LT(fill->fillAmount, 1.0f);
}

TEST_F(PlayerInCity, FiringThroughFire1WithTheCameraAimedKillsAnArenaEnemy) {
  GameObject* enemy = enemies().front();
  engine::Ref<GameObject> watched(enemy);
  auto* enemyHealth = enemy->getComponent<shooter::Health>();
  auto* figure = enemy->getComponent<city::HumanoidFigure>();
  int killed = 0;
  shooter::ShooterHooks::current().onEnemyDead.subscribe([&](shooter::Health&) { ++killed; }, this);
  placeFacing(*enemy, 10.0f);
  const Vector2 fire = centreOf("FireButton");
  input().touchBegin(5, fire);
  float lowest = enemyHealth->currentHealth;
  int frames = 0;
  for (; frames < 600 && !enemyHealth->isDead(); ++frames) {
    aimCameraAt(enemy->transform().position() + Vector3(0, 1.2f, 0));
    engine.step(kFrame);
    lowest = std::min(lowest, enemyHealth->currentHealth);
  }
  input().touchEnd(5);
  shooter::ShooterHooks::current().onEnemyDead.unsubscribeKey(this);
  EXPECT_TRUE(enemyHealth->isDead()) << "health left " << lowest;
  EXPECT_LT(frames, 300) << "a pistol at 10 m takes a few seconds at most";
  EXPECT_EQ(killed, 1);
  EXPECT_GT(player->getComponent<shooter::WeaponManager>()->rightWeapon->shotsFired(), 0);
  EXPECT_FALSE(health->isDead());
  // The figure falls and the body goes after five seconds, not before.
  run(1.0f);
  EXPECT_TRUE(figure->isDead());
  EXPECT_NEAR(figure->fallen(), 1.0f, 1e-3f);
  run(3.5f);
  EXPECT_TRUE(watched);
  run(1.0f);
  EXPECT_FALSE(watched);
  EXPECT_EQ(killed, 1);
}

TEST_F(PlayerInCity, TheActionButtonFollowsTheShooterHook) {
  GameObject* action = nullptr;
  for (const auto& g : engine.activeScene().objects())
    if (g->name() == "ActionButton") action = g.get();
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->activeSelf());
  shooter::ShooterHooks::current().showActionButton(true);
  EXPECT_TRUE(action->activeSelf());
  shooter::ShooterHooks::current().showActionButton(false);
  EXPECT_FALSE(action->activeSelf());
}

TEST_F(PlayerInCity, ADeadPlayerFallsAndNoLongerWalks) {
  run(0.5f);
  health->takeDamage(1000);
  input().keyDown(engine::KeyCode::W);
  run(1.0f);
  input().keyUp(engine::KeyCode::W);
  EXPECT_TRUE(player->getComponent<city::HumanoidFigure>()->isDead());
  EXPECT_LT(flat(player->transform().position(), spawn()), 0.05f);
  EXPECT_EQ(engine.findObject("HealthFill")->getComponent<engine::Image>()->fillAmount, 0);
}

}  // namespace
