#include "game/bot/Bot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/BotRunner.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/bot/FightTask.h"
#include "kits/shooter/Health.h"
#include "kits/ui/VirtualAxisClaim.h"
#include "tests/game/bot/BotTestScene.h"

namespace {

using engine::Vector3;

// Deals its object a lethal blow at a given game time.
class LethalBlow : public engine::Component {
 public:
  double at = 0;
  void update() override {
    if (done_ || engine::Engine::current()->clock().time < at) return;
    done_ = true;
    gameObject().getComponent<shooter::Health>()->takeDamage(1000);
  }

 private:
  bool done_ = false;
};

class BotTest : public ::testing::Test {
 protected:
  BotTest() {
    engine.addService<engine::InputSystem>();
    engine.addService<engine::EventSystem>();
    bot.setReporter([this](const std::string& line) { said.push_back(line); });
  }

  bot::BotRunResult runTask(const std::string& name, const std::string& target = "") {
    const auto* entry = bot::BotTaskRegistry::instance().find(name);
    EXPECT_NE(entry, nullptr) << name;
    if (!entry) return {};
    auto task = entry->make({target});
    return bot::BotRunner::run(engine, bot, *task, name);
  }

  engine::Engine engine;
  bot::Bot bot{engine};
  std::vector<std::string> said;
};

struct SteerCase {
  float cameraYaw;
  Vector3 direction;
  float horizontal, vertical;
};

class BotSteer : public BotTest, public ::testing::WithParamInterface<SteerCase> {};

// The movement axes are relative to the camera, as a stick is for the person holding it.
TEST_P(BotSteer, WritesTheAxesRelativeToTheCamera) {
  const SteerCase& c = GetParam();
  bottest::Yard yard = bottest::buildYard(engine);
  yard.orbit->yaw = c.cameraYaw;
  yard.orbit->lateUpdate();
  bot.steer(c.direction);
  engine.step(bottest::kFrame);
  auto& input = engine.addService<engine::InputSystem>();
  EXPECT_NEAR(input.getAxis("Horizontal"), c.horizontal, 1e-4f);
  EXPECT_NEAR(input.getAxis("Vertical"), c.vertical, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BotSteer,
                         ::testing::Values(SteerCase{0, {0, 0, 1}, 0, 1},
                                           SteerCase{0, {-0.5f, 0, 0}, -0.5f, 0},
                                           SteerCase{90, {0, 0, 1}, -1, 0},
                                           SteerCase{180, {1, 0, 0}, -1, 0},
                                           SteerCase{-90, {0, 5, 1}, 1, 0},   // flattened
                                           SteerCase{45, {3, 0, 3}, 0, 1}));  // capped at 1

// An on-screen stick publishing the same axis neither zeroes the bot's push while at rest nor
// loses its axis when the bot lets go.
TEST_F(BotTest, SharesTheMovementAxisWithAnOnScreenStick) {
  bottest::Yard yard = bottest::buildYard(engine);
  auto& input = engine.service<engine::InputSystem>();
  ui::VirtualAxisClaim stick;
  stick.claim(engine, "Horizontal");
  bot.steer({1, 0, 0});
  stick.publish(0, false);  // the stick's own release, after the bot pushed
  engine.step(bottest::kFrame);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
  stick.publish(-0.4f, true);  // a finger on the stick while the bot pushes: the larger wins
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
  bot.stopMoving();
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -0.4f);
  {
    bot::Bot second(engine);
    second.steer({0.2f, 0, 0});
  }  // a bot that goes away leaves the stick's axis in place
  EXPECT_TRUE(input.virtualInput().axisExists("Horizontal"));
}

struct AimCase {
  const char* name;
  float sensitivityX, sensitivityY;  // degrees per unit per frame; negative: inverted
  Vector3 target;
};

class BotAim : public BotTest, public ::testing::WithParamInterface<AimCase> {};

// The bot learns what the look axes do from how the camera turns, so any sensitivity and
// either sign brings the camera onto the target.
TEST_P(BotAim, TurnsTheCameraOntoTheTarget) {
  const AimCase& c = GetParam();
  bottest::Yard yard = bottest::buildYard(engine);
  yard.orbit->sensitivityX = c.sensitivityX;
  yard.orbit->sensitivityY = c.sensitivityY;
  int frames = 0;
  bool aimed = false;
  for (; frames < 240 && !aimed; ++frames) {
    bot.beginFrame();
    aimed = bot.aimAt(c.target, 1.0f);
    engine.step(bottest::kFrame);
  }
  EXPECT_TRUE(aimed) << "after " << frames << " frames";
  const engine::Transform* cam = bot.camera();
  EXPECT_LE(
      engine::math::angle(cam->forward(), engine::math::normalized(c.target - cam->position())),
      1.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BotAim,
                         ::testing::Values(AimCase{"Quick", 4, 4, {20, 3, -15}},
                                           AimCase{"Slow", 0.6f, 0.6f, {-20, 1, -30}},
                                           AimCase{"InvertedX", -3, 2, {15, 0, -5}},
                                           AimCase{"InvertedY", 2, -2, {0, 10, 0}},
                                           AimCase{"BehindAndBelow", 5, 5, {3, -4, -25}}),
                         [](const auto& info) { return std::string(info.param.name); });

class BotButtons : public BotTest {
 protected:
  BotButtons() {
    engine::GameObject* canvas = engine::GameObject::create("HUD");
    canvas->addComponent<engine::Canvas>();
    for (const char* name : {"JumpButton", "Cover"}) {
      engine::GameObject* b = engine::GameObject::create(name);
      b->transform().setParent(&canvas->transform(), false);
      auto* rt = b->addComponent<engine::RectTransform>();
      rt->anchoredPosition =
          std::string(name) == "Cover" ? engine::Vector2{300, 0} : engine::Vector2{-300, 0};
      rt->sizeDelta = {120, 120};
      b->addComponent<engine::Image>();
      b->addComponent<engine::Button>()->onClick.addListener(
          [this, n = std::string(name)] { clicks.push_back(n); });
    }
    // A button under the cover.
    engine::GameObject* hidden = engine::GameObject::create("Hidden");
    hidden->transform().setParent(&canvas->transform(), false);
    hidden->transform().setSiblingIndex(0);
    auto* rt = hidden->addComponent<engine::RectTransform>();
    rt->anchoredPosition = {300, 0};
    rt->sizeDelta = {60, 60};
    hidden->addComponent<engine::Image>();
    hidden->addComponent<engine::Button>()->onClick.addListener(
        [this] { clicks.push_back("Hidden"); });
  }
  std::vector<std::string> clicks;
};

TEST_F(BotButtons, APressIsATapThroughTheEventSystem) {
  std::string why;
  bot.beginFrame();
  ASSERT_TRUE(bot.pressButton("JumpButton", why)) << why;
  engine.step(bottest::kFrame);
  EXPECT_TRUE(clicks.empty()) << "a click needs the finger lifted";
  bot.beginFrame();
  engine.step(bottest::kFrame);
  EXPECT_EQ(clicks, (std::vector<std::string>{"JumpButton"}));
}

TEST_F(BotButtons, ACoveredOrMissingButtonCannotBePressed) {
  std::string why;
  EXPECT_FALSE(bot.pressButton("Hidden", why));
  EXPECT_EQ(why, "\"Hidden\" is covered by \"Cover\" at its centre");
  EXPECT_FALSE(bot.pressButton("PauseButton", why));
  EXPECT_EQ(why, "no active object named \"PauseButton\"");
  bot.beginFrame();
  engine.run(2, bottest::kFrame);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(BotTest, WalksRoundTheWallToTheLandmark) {
  bottest::Yard yard = bottest::buildYard(engine);
  const auto result = runTask("walk", "Landmark");
  EXPECT_TRUE(result.succeeded) << result.reason;
  const Vector3 p = yard.player->transform().position();
  EXPECT_NEAR(p.x, 0, 1.6f);
  EXPECT_NEAR(p.z, 20, 1.6f);
  // Round the wall's end: 35 m straight, over 45 m round it at 5 m/s.
  EXPECT_GT(result.seconds, 45.0 / 5.0);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said[0].rfind("walk: to \"Landmark\" at (0.0, 0.0, 20.0)", 0), 0u) << said[0];
}

// A target inside something solid is reached at the walkable ground nearest it.
TEST_F(BotTest, WalksUpToAnObjectItCannotStandIn) {
  bottest::Yard yard = bottest::buildYard(engine);
  const auto result = runTask("walk", "Kiosk");
  EXPECT_TRUE(result.succeeded) << result.reason;
  const Vector3 p = yard.player->transform().position();
  // The kiosk's faces are 2 m from its centre; the mesh keeps half a metre off them.
  EXPECT_LT(std::max(std::abs(p.x - 20), std::abs(p.z + 20)), 2 + 0.5f + 1.6f);
}

// Struck down on the way (here by a blow one second in), the walk ends and says why.
TEST_F(BotTest, AWalkEndsWhenThePlayerDies) {
  bottest::Yard yard = bottest::buildYard(engine);
  yard.player->addComponent<shooter::Health>();
  yard.player->addComponent<LethalBlow>()->at = 1.0;
  const auto result = runTask("walk", "Landmark");
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.reason, "walk: to \"Landmark\": the player died");
  EXPECT_NEAR(result.seconds, 1.0, 0.05);
}

TEST_F(BotTest, AWalkToAMissingObjectFailsWithItsName) {
  bottest::buildYard(engine);
  const auto result = runTask("walk", "Nowhere");
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.reason, "walk: no object named \"Nowhere\"");
  EXPECT_EQ(result.frames, 0);
}

TEST_F(BotTest, APlayerThatCannotMoveIsReportedStuck) {
  bottest::Yard yard = bottest::buildYard(engine);
  yard.walker->speed = 0;
  const auto result = runTask("walk", "Landmark");
  EXPECT_FALSE(result.succeeded);
  EXPECT_NE(result.reason.find("stuck at (0.0, "), std::string::npos) << result.reason;
  EXPECT_NE(result.reason.find("after 4 new plans"), std::string::npos) << result.reason;
}

TEST_F(BotTest, KillsTheEnemiesOfTheYard) {
  bottest::Yard yard = bottest::buildYard(engine, 3);
  const auto result = runTask("fight");
  EXPECT_TRUE(result.succeeded) << result.reason;
  for (engine::GameObject* e : yard.enemies) {
    SCOPED_TRACE(e->name());
    EXPECT_TRUE(e->getComponent<shooter::Health>()->isDead());
  }
  // Three hits each at 40 damage against 100 health: nine, a few misses at most, and no
  // shots at the fallen, who stay where they are.
  EXPECT_GE(yard.gun->shots, 9);
  EXPECT_LE(yard.gun->shots, 12);
  EXPECT_EQ(said.front(), "fight: 3 enemies");
}

// Behind a low wall the camera looks over, the shots hit the wall: the bot sees they do not
// tell, walks round and finishes the job.
TEST_F(BotTest, ShotsThatDoNotTellSendTheBotCloser) {
  bottest::Yard yard = bottest::buildYard(engine, 1, 0, true);
  yard.gun->muzzleHeight = 0.01f;  // the capsule's centre, 1 m above the ground
  const auto result = runTask("fight");
  EXPECT_TRUE(result.succeeded) << result.reason;
  EXPECT_TRUE(yard.enemies[0]->getComponent<shooter::Health>()->isDead());
  EXPECT_GT(yard.gun->shots, 3) << "the first shots hit the wall";
  // It started at z = -15; the wall's far face is at z = -9.7.
  EXPECT_GT(yard.player->transform().position().z, -9.7f) << "round the wall";
}

TEST_F(BotTest, AFightWithoutEnemiesOrArenaFailsWithTheName) {
  bottest::buildYard(engine);
  EXPECT_EQ(runTask("fight").reason, "fight: no objects tagged \"Enemy\"");
  EXPECT_EQ(runTask("fight", "Colosseum").reason, "fight: no object named \"Colosseum\"");
}

}  // namespace
