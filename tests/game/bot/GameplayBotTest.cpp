// The bot tasks on the real city: the gameplay scene file as the game loads it, with the shooter
// kit's player and enemies put in where the scene still holds placeholders (the "Player" object
// without a character, the arena's "EnemySpawn" points without enemies).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "game/bot/Bot.h"
#include "game/bot/BotRunner.h"
#include "game/bot/BotTaskRegistry.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ThirdPersonController.h"

namespace {

class GameplayBot : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Layers::setName(8, "MiniMap");
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    content = std::string(root ? root : ".") + "/content";
    engine.addService<engine::InputSystem>();
    engine.addService<engine::EventSystem>();
    engine.addService<engine::GuiDrawList>();
    engine.addService<engine::PhysicsWorld>();
    engine.addService<engine::NavigationService>();
    engine.addService<engine::AnimatorService>();
    engine.addService<engine::AudioMixer>();
    engine.addService<engine::TemplateLibrary>();
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    auto builder = std::make_shared<engine::JsonSceneBuilder>(content);
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay")) << builder->lastError();
    completeScene();
    bot.setReporter([this](const std::string& line) { said.push_back(line); });
  }

  engine::GameObject* spawn(const std::string& file, const engine::Vector3& at) {
    std::string error;
    engine::GameObject* t =
        engine.service<engine::TemplateLibrary>().load(content + "/templates/" + file, &error);
    EXPECT_NE(t, nullptr) << error;
    return t ? engine.instantiate(*t, at, engine::math::kIdentity) : nullptr;
  }

  void completeScene() {
    engine::GameObject* placeholder = engine.findWithTag("Player");
    if (!placeholder || !placeholder->getComponent<shooter::ThirdPersonController>()) {
      engine::GameObject* spawnPoint = engine.findObject("PlayerSpawn");
      ASSERT_NE(spawnPoint, nullptr);
      if (placeholder) engine::Object::destroyImmediate(placeholder);
      // The player rig brings its own follow camera; the scene's fixed one would draw instead.
      if (engine::GameObject* fixed = engine.findObject("Main Camera"))
        engine::Object::destroyImmediate(fixed);
      ASSERT_NE(spawn("shooter_player.json", spawnPoint->transform().position()), nullptr);
    }
    if (engine.findObjectsWithTag("Enemy").empty()) {
      for (engine::GameObject* s : engine.findObjectsWithTag("EnemySpawn"))
        ASSERT_NE(spawn("shooter_enemy.json", s->transform().position()), nullptr);
    }
  }

  bot::BotRunResult play(const std::string& task, const std::string& target = "") {
    auto t = bot::BotTaskRegistry::instance().find(task)->make({target});
    return bot::BotRunner::run(engine, bot, *t, task);
  }

  engine::Engine engine;
  bot::Bot bot{engine};
  std::string content;
  std::vector<std::string> said;
};

TEST_F(GameplayBot, WalksAcrossTheCityToTheArena) {
  const engine::Vector3 start = bot.player()->transform().position();
  const auto result = play("walk");
  ASSERT_TRUE(result.succeeded) << result.reason;
  const engine::Vector3 end = bot.player()->transform().position();
  const engine::Vector3 arena = engine.findObject("TestArena")->transform().position();
  EXPECT_LT(glm::length(engine::Vector3{end.x - arena.x, 0, end.z - arena.z}), 1.6f);
  EXPECT_GT(glm::length(end - start), 150.0f) << "across the city";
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
