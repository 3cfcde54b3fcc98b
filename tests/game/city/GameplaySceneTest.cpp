// The gameplay scene file as the game loads it: the city is generated and baked into the
// navigation mesh during the load, the Player placeholder waits at the spawn, and the HUD's
// stick, buttons, health bar and minimap sit where a thumb and an eye find them on 1280 x 720.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <string>

#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"
#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/city/CityGenerator.h"
#include "kits/ui/MiniMap.h"
#include "kits/ui/MiniMapMarker.h"
#include "kits/ui/OnScreenButton.h"
#include "kits/ui/OnScreenJoystick.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

constexpr float kFrame = 1.0f / 60.0f;

class GameplayScene : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    builder = std::make_shared<engine::JsonSceneBuilder>(std::string(root ? root : ".") + "/content");
    skyway_test::addGameplayServices(engine);
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay"));
    ASSERT_EQ(builder->lastError(), "");
    engine.step(kFrame);
  }
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }
  Rect rectOf(const char* name) {
    GameObject* g = engine.findObject(name);
    EXPECT_NE(g, nullptr) << name;
    return g ? g->getComponent<engine::RectTransform>()->screenRect() : Rect();
  }
  static bool onScreen(const Rect& r) {
    return r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= 1280 && r.yMax() <= 720;
  }
  static bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  }

  engine::Engine engine;
  std::shared_ptr<engine::JsonSceneBuilder> builder;
};

TEST_F(GameplayScene, TheCityIsBuiltAndBakedDuringTheLoad) {
  auto* city = engine.findObjectOfType<city::CityGenerator>();
  ASSERT_NE(city, nullptr);
  ASSERT_TRUE(city->generated());
  EXPECT_TRUE(engine::NavMesh::hasMesh());
  GameObject* player = engine.findObject("Player");
  GameObject* spawn = engine.findObject("PlayerSpawn");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(spawn, nullptr);
  EXPECT_TRUE(player->compareTag("Player"));
  // The mission manager places the player at the mission's spawn, which for the first mission is
  // the city's spawn point.
  EXPECT_LT(glm::distance(player->transform().position(), spawn->transform().position()), 0.01f);
  engine::NavMeshHit hit;
  EXPECT_TRUE(engine::NavMesh::samplePosition(player->transform().position(), hit, 0.3f,
                                              engine::NavMesh::kAllAreas));
  EXPECT_NE(engine.findObject("Sunlight"), nullptr);
  EXPECT_NE(engine.findObject("TestArena"), nullptr);
}

TEST_F(GameplayScene, TheStickBottomLeftWalksThePlayerAxes) {
  auto* stick = engine.findObject("MoveStick")->getComponent<ui::OnScreenJoystick>();
  ASSERT_NE(stick, nullptr);
  const Rect zone = rectOf("MoveStick");
  EXPECT_EQ(zone.xMin(), 0);
  EXPECT_EQ(zone.yMin(), 0);
  auto& events = engine.service<engine::EventSystem>();
  events.pointerDown({160, 160}, 1);
  events.pointerMove({160, 260}, 1);  // straight up, past the rim
  engine.step(kFrame);
  EXPECT_NEAR(engine::Input::getAxis("Vertical"), 1, 1e-4f);
  EXPECT_NEAR(engine::Input::getAxis("Horizontal"), 0, 1e-4f);
  events.pointerUp({160, 260}, 1);
  engine.step(kFrame);
  EXPECT_EQ(engine::Input::getAxis("Vertical"), 0);
}

TEST_F(GameplayScene, ButtonsSitBottomRightAndPressTheirNames) {
  struct Expect {
    const char* object;
    const char* button;
  };
  std::vector<Rect> placed;
  for (const Expect& e : {Expect{"FireButton", "Fire1"}, Expect{"JumpButton", "Jump"},
                          Expect{"CrouchButton", "Crouch"}, Expect{"SprintButton", "Sprint"},
                          Expect{"WeaponButton", "SwitchWeapon"}}) {
    GameObject* g = engine.findObject(e.object);
    ASSERT_NE(g, nullptr) << e.object;
    EXPECT_EQ(g->getComponent<ui::OnScreenButton>()->buttonName, e.button);
    const Rect r = rectOf(e.object);
    EXPECT_TRUE(onScreen(r)) << e.object;
    EXPECT_GT(r.center().x, 640) << e.object;  // the right thumb
    EXPECT_LT(r.center().y, 360) << e.object;
    EXPECT_GE(r.width, 70) << e.object;  // big enough for a thumb
    for (const Rect& other : placed) EXPECT_FALSE(overlap(r, other)) << e.object;
    placed.push_back(r);
    // A touch in its middle holds the named button.
    auto& events = engine.service<engine::EventSystem>();
    events.pointerDown(r.center(), 4);
    EXPECT_TRUE(engine::Input::getButton(e.button)) << e.button;
    events.pointerUp(r.center(), 4);
    EXPECT_FALSE(engine::Input::getButton(e.button)) << e.button;
  }
  // The action button waits hidden until something offers an action.
  GameObject* action = nullptr;
  for (const auto& g : engine.activeScene().objects())
    if (g->name() == "ActionButton") action = g.get();
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->activeSelf());
}

TEST_F(GameplayScene, HealthTopLeftAndTheMinimapTopRightFollowingThePlayer) {
  const Rect health = rectOf("HealthBar");
  EXPECT_TRUE(onScreen(health));
  EXPECT_LT(health.xMin(), 100);
  EXPECT_GT(health.yMax(), 650);
  auto* map = engine.findObject("MiniMap")->getComponent<ui::MiniMap>();
  ASSERT_NE(map, nullptr);
  const Rect r = map->mapRect();
  EXPECT_TRUE(onScreen(r));
  EXPECT_GT(r.xMin(), 900);
  EXPECT_GT(r.yMin(), 400);
  EXPECT_GE(r.width, 200);
  EXPECT_EQ(map->target.get(), engine.findObject("Player"));
  // It shows the city around the player and the player's own marker in its middle.
  EXPECT_GT(map->visibleFootprints().size(), 20u);
  // Mission points and targets have markers of their own.
  const auto markers = map->placeMarkers();
  const auto own = std::find_if(markers.begin(), markers.end(), [](const ui::MiniMap::Placement& m) {
    return m.marker->kind == ui::MiniMapMarkerKind::Player;
  });
  ASSERT_NE(own, markers.end());
  EXPECT_EQ(std::count_if(markers.begin(), markers.end(),
                          [](const ui::MiniMap::Placement& m) {
                            return m.marker->kind == ui::MiniMapMarkerKind::Player;
                          }),
            1);
  EXPECT_NEAR(own->position.x, r.center().x, 1e-3f);
  EXPECT_NEAR(own->position.y, r.center().y, 1e-3f);
}

}  // namespace
