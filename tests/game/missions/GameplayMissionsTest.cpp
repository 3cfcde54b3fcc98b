// The nine missions as the gameplay scene file lays them out: each mission's objects, start
// object and mission point, its check points and gangsters on the navigation mesh, the panels
// on a 1280 x 720 screen, and the offer accepted by a finger on its button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"
#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"
#include "engine/core/Layers.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/RectTransform.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"
#include "game/missions/UIGamePlayManager.h"
#include "tests/game/missions/MissionTestScene.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;

class GameplayMissions : public ::testing::Test {
 protected:
  void load(int mission) {
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    const std::string content = std::string(root ? root : ".") + "/content";
    engine::AssetLibrary::instance().setRoot(content);
    engine::Prefs::setInt("CurrentMission", mission);
    skyway_test::addGameplayServices(engine);
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    auto builder = std::make_shared<engine::JsonSceneBuilder>(content);
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay")) << builder->lastError();
    ASSERT_EQ(builder->lastError(), "");
    engine.step(kFrame);
    manager = CustomGameManager::Instance.get(engine);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }
  static bool onMesh(const engine::Vector3& p) {
    engine::NavMeshHit hit;
    return engine::NavMesh::samplePosition(p, hit, 1.0f, engine::NavMesh::kAllAreas);
  }
  engine::Rect rectOf(GameObject* g) {
    return g->getComponent<engine::RectTransform>()->screenRect();
  }
  static bool onScreen(const engine::Rect& r) {
    return r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= 1280 && r.yMax() <= 720;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  missionstest::MemoryPrefs prefs;
  engine::LogCapture log;
  engine::Engine engine;
  CustomGameManager* manager = nullptr;
};

TEST_F(GameplayMissions, EveryMissionHasItsObjectsPointAndCash) {
  load(0);
  ASSERT_EQ(manager->MissionObjects.size(), 9u);
  ASSERT_EQ(manager->MissionStartObject.size(), 9u);
  ASSERT_EQ(manager->SpawnPoint.size(), 9u);
  ASSERT_EQ(manager->MissionCash.size(), 9u);
  for (int n = 0; n < 9; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(manager->MissionObjects[n]);
    EXPECT_TRUE(manager->MissionStartObject[n]);
    EXPECT_GT(manager->MissionCash[n], 0);
    EXPECT_TRUE(onMesh(manager->SpawnPoint[n]->position()));
    EXPECT_NE(manager->MissionObjects[n]->getComponentInChildren<MissionPoint>(true), nullptr);
    EXPECT_EQ(manager->MissionEndObject.size() > static_cast<size_t>(n) && manager->MissionEndObject[n],
              n == 0 || n == 2 || n == 3);
  }
  EXPECT_TRUE(manager->Vehicles[0] && manager->Vehicles[2]);
  EXPECT_TRUE(manager->MissionObjects[0]->activeSelf());
  EXPECT_FALSE(manager->MissionObjects[1]->activeSelf());
  EXPECT_NE(UIGamePlayManager::Instance.get(engine), nullptr);
}

TEST_F(GameplayMissions, OnFootMissionsStandOnTheNavigationMesh) {
  load(0);
  for (int n : {1, 4, 5, 6, 7}) {
    SCOPED_TRACE(n);
    GameObject* objects = manager->MissionObjects[n].get();
    auto* point = objects->getComponentInChildren<MissionPoint>(true);
    EXPECT_TRUE(onMesh(point->transform().position()));
    for (const auto& cp : point->levelCheckPoints) EXPECT_TRUE(onMesh(cp->transform().position()));
    for (const auto* c : manager->MissionStartObject[n]->getComponentsInChildren<engine::Transform>(true))
      if (c->gameObject().compareTag("MissionEnemySpawn")) {
        EXPECT_TRUE(onMesh(c->position())) << c->gameObject().name();
      }
  }
}

TEST_F(GameplayMissions, AcceptingAKillMissionBringsItsGangAndHudGroup) {
  load(5);
  EXPECT_EQ(manager->mission(), 5);
  GameObject* offer = manager->MissionHandlerPanel.get();
  offer->setActive(true);
  engine.step(kFrame);
  // A finger on the accept button, as on a phone.
  const engine::Rect accept = rectOf(engine.findObject("OfferAccept"));
  EXPECT_TRUE(onScreen(accept));
  auto& events = engine.service<engine::EventSystem>();
  events.pointerDown(accept.center(), 1);
  events.pointerUp(accept.center(), 1);
  engine.step(kFrame);
  engine.step(kFrame);
  EXPECT_TRUE(manager->isMissionStart);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_EQ(engine.findObjectsWithTag("Enemy").size(), 4u + 1u);  // the arena's four and the boss
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(engine.findObject("GangsterKills")->activeSelf());
  EXPECT_FALSE(engine.findObject("Delivery"));
  EXPECT_TRUE(engine.findObject("MissionObjective")->activeSelf());
}

TEST_F(GameplayMissions, ThePanelsFitATouchScreen) {
  load(1);
  for (const char* name : {"MissionOffer", "PausePanel", "MissionCompleted", "MissionFailed",
                           "PlayerDown", "MissionCall", "CallerPanel"}) {
    SCOPED_TRACE(name);
    GameObject* g = nullptr;
    for (const auto& o : engine.activeScene().objects())
      if (o->name() == name) g = o.get();
    ASSERT_NE(g, nullptr);
    g->setActive(true);
    const engine::Rect r = rectOf(g);
    EXPECT_TRUE(onScreen(r));
    EXPECT_GE(r.width, 600);
    for (auto* b : g->getComponentsInChildren<engine::Button>(true)) {
      const engine::Rect br = b->gameObject().getComponent<engine::RectTransform>()->screenRect();
      EXPECT_GE(std::min(br.width, br.height), 60) << b->gameObject().name();
    }
    g->setActive(false);
  }
}

}  // namespace

namespace {

// The water boundary of the city: the player carried past it fails the mission, and getting off
// the ground inside it (switching the player off, as boarding an aircraft does) ends nothing.
TEST_F(GameplayMissions, LeavingTheWaterBoundaryFailsTheMissionOnce) {
  load(1);
  GameObject* player = engine.findWithTag("Player");
  GameObject* water = engine.findObject("WaterBoundary");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(water, nullptr);
  engine.run(30, kFrame);
  player->setActive(false);
  engine.run(5, kFrame);
  player->setActive(true);
  engine.run(5, kFrame);
  EXPECT_EQ(manager->outcome(), CustomGameManager::Outcome::None);

  const engine::Bounds box = water->getComponent<engine::Collider>()->bounds();
  player->transform().setPosition(box.max() + engine::Vector3(50, 0, 50));
  engine.run(5, kFrame);
  EXPECT_EQ(manager->outcome(), CustomGameManager::Outcome::Failed);
  engine.run(200, kFrame);
  EXPECT_TRUE(manager->MissionFailedPanel->activeInHierarchy());
}

}  // namespace
