// The bot tasks on the real city: the gameplay scene file as the game loads it, with the player
// at its spawn and the arena's enemies standing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"
#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "game/bot/Bot.h"
#include "game/bot/BotRunner.h"
#include "game/bot/BotTaskRegistry.h"
#include "kits/shooter/Health.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

class GameplayBot : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    content = std::string(root ? root : ".") + "/content";
    skyway_test::addGameplayServices(engine);
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    auto builder = std::make_shared<engine::JsonSceneBuilder>(content);
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay")) << builder->lastError();
    bot.setReporter([this](const std::string& line) { said.push_back(line); });
  }

  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }

  bot::BotRunResult play(const std::string& task, const std::string& target = "") {
    auto t = bot::BotTaskRegistry::instance().find(task)->make({target});
    return bot::BotRunner::run(engine, bot, *t, task);
  }

  engine::Engine engine;
  bot::Bot bot{engine};
  std::string content;
  std::vector<std::string> said;
};

// The helipad lies on open land east of the city, off the pavements the mesh covers: the bot
// walks the streets to the mesh's nearest point, then straight across to it.
TEST_F(GameplayBot, WalksAcrossTheCityToTheHelipad) {
  const engine::Vector3 start = bot.player()->transform().position();
  const auto result = play("walk");
  ASSERT_TRUE(result.succeeded) << result.reason;
  const engine::Vector3 end = bot.player()->transform().position();
  const engine::Vector3 pad = engine.findObject("Helipad")->transform().position();
  EXPECT_LT(glm::length(engine::Vector3{end.x - pad.x, 0, end.z - pad.z}), 1.6f);
  EXPECT_GT(glm::length(end - start), 250.0f) << "across the city";
  EXPECT_FALSE(bot.playerDead());
}

TEST_F(GameplayBot, KillsTheEnemiesOfTheTestArena) {
  // The fallen are removed a few seconds after they die: held by weak references.
  std::vector<engine::Ref<engine::GameObject>> enemies;
  for (engine::GameObject* e : engine.findObjectsWithTag("Enemy")) enemies.emplace_back(e);
  ASSERT_FALSE(enemies.empty());
  const auto result = play("fight");
  ASSERT_TRUE(result.succeeded) << result.reason;
  for (const auto& e : enemies) {
    if (!e) continue;  // died and was removed
    SCOPED_TRACE(e->name());
    EXPECT_TRUE(e->getComponent<shooter::Health>()->isDead());
  }
  EXPECT_FALSE(bot.playerDead());
  EXPECT_EQ(said.front(), "fight: " + std::to_string(enemies.size()) + " enemies in \"TestArena\"");
}

TEST_F(GameplayBot, AMissingTargetFailsWithItsName) {
  EXPECT_EQ(play("walk", "Lighthouse").reason, "walk: no object named \"Lighthouse\"");
  EXPECT_EQ(play("fight", "Stadium").reason, "fight: no object named \"Stadium\"");
}

}  // namespace
