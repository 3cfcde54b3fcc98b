// The aircraft of the gameplay scene: parked on the strip and the helipad, boarded through their
// zones and the HUD's button behind the fade, flown off the strip by a held touch, left again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"
#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flight/FlightInput.h"
#include "game/flight/GAircraft.h"
#include "game/flight/aids/AidsTemplates.h"
#include "game/flight/aids/GAircraftController.h"
#include "game/vehicles/GameUI.h"
#include "game/vehicles/PlayerDetect.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 50.0f;

class AircraftInCity : public ::testing::Test {
 protected:
  void SetUp() override {
    game::FlightInput::setSource(&keys);
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    builder =
        std::make_shared<engine::JsonSceneBuilder>(std::string(root ? root : ".") + "/content");
    skyway_test::addGameplayServices(engine);
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay"));
    ASSERT_EQ(builder->lastError(), "");
    engine.step(kFrame);
  }
  void TearDown() override { game::FlightInput::setSource(nullptr); }
  GameObject* find(const char* name) {
    for (const auto& g : engine.activeScene().objects())
      if (g->name() == name) return g.get();
    return nullptr;
  }
  void seconds(float s) { engine.run(static_cast<int>(s / kFrame + 0.5f), kFrame); }
  engine::Rect rectOf(GameObject* g) {
    return g->getComponent<engine::RectTransform>()->screenRect();
  }
  engine::Engine engine;
  game::FlightKeyState keys;
  std::shared_ptr<engine::JsonSceneBuilder> builder;
};

TEST_F(AircraftInCity, AircraftWaitParkedOnTheStripAndTheHelipad) {
  GameObject* strip = find("Airstrip");
  GameObject* pad = find("Helipad");
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(pad, nullptr);
  GameObject* parkedPlane = find("ParkedPlane");
  GameObject* parkedHeli = find("ParkedHelicopter");
  ASSERT_TRUE(parkedPlane && parkedHeli);
  EXPECT_TRUE(parkedPlane->activeInHierarchy());
  // On the strip, near its west end, facing along it.
  const Vector3 p = parkedPlane->transform().position();
  EXPECT_NEAR(p.z, strip->transform().position().z, 1);
  EXPECT_LT(p.x, -600);
  EXPECT_NEAR(parkedPlane->transform().forward().x, 1, 1e-4);
  EXPECT_NEAR(parkedHeli->transform().position().x, pad->transform().position().x, 1);
  EXPECT_NEAR(parkedHeli->transform().position().z, pad->transform().position().z, 1);
  // The flyable ones sleep until boarded.
  EXPECT_FALSE(find("CityPlane")->activeSelf());
  EXPECT_FALSE(find("CityHelicopter")->activeSelf());
  EXPECT_FALSE(find("FlightHUD")->activeSelf());
  EXPECT_FALSE(find("DriveAirplaneButton")->activeSelf());
}

// The scene carries a copy of the aircraft template; its rig must not drift from the builder's.
TEST_F(AircraftInCity, TheSceneAircraftAreTheBuildersRigs) {
  struct C {
    const char* name;
    GameObject* (*build)(const Vector3&);
  } cases[] = {{"CityPlane", &game::AidsTemplates::buildCityAeroplane},
               {"CityHelicopter", &game::AidsTemplates::buildCityHelicopter}};
  for (const C& k : cases) {
    GameObject* inScene = find(k.name);
    ASSERT_NE(inScene, nullptr) << k.name;
    GameObject* built = k.build(Vector3{0});
    auto names = [](GameObject& g) {
      std::vector<std::string> out;
      g.visit(true, [&](const GameObject& o) {
        out.push_back(o.name());
        return true;
      });
      return out;
    };
    EXPECT_EQ(names(*inScene), names(*built)) << k.name;
    engine::Object::destroyImmediate(built);
  }
}

TEST_F(AircraftInCity, BoardTakeOffByTouchAndLeave) {
  GameObject* player = find("Player");
  GameObject* zoneObj = find("PlaneBoardingZone");
  ASSERT_TRUE(player && zoneObj);
  auto* zone = zoneObj->getComponent<PlayerDetect>();
  // Until the shooter's player stands in the scene, the placeholder gets a body to touch with.
  if (!player->getComponent<engine::Collider>()) {
    player->addComponent<engine::Rigidbody>()->setFreezeRotation(true);
    player->addComponent<engine::CapsuleCollider>();
  }
  // Walk up to the aeroplane: the button appears at the bottom of the screen.
  player->transform().setPosition(zoneObj->transform().position() + Vector3{0, 0, 5});
  seconds(0.2f);
  GameObject* button = find("DriveAirplaneButton");
  ASSERT_TRUE(button->activeInHierarchy());
  // Press it as a finger does.
  auto& events = engine.service<engine::EventSystem>();
  events.click(rectOf(button).center(), 3);
  seconds(3.2f);
  ASSERT_TRUE(zone->aboard());
  GameObject* plane = find("CityPlane");
  EXPECT_TRUE(plane->activeInHierarchy());
  EXPECT_FALSE(player->activeInHierarchy());
  EXPECT_FALSE(find("ParkedPlane")->activeInHierarchy());
  EXPECT_TRUE(find("FlightHUD")->activeInHierarchy());
  ASSERT_NE(engine::Camera::main(engine), nullptr);
  EXPECT_EQ(engine::Camera::main(engine)->gameObject().name(), "AircraftCamera");
  auto* a = plane->getComponent<game::GAircraft>();
  seconds(3);
  EXPECT_FALSE(a->isCrashed);
  EXPECT_LT(glm::length(plane->getComponent<engine::Rigidbody>()->velocity()), 0.3f);
  for (auto* w : plane->getComponentsInChildren<engine::WheelCollider>())
    EXPECT_TRUE(w->isGrounded());
  // The meter shows the law at work.
  EXPECT_EQ(find("AutopilotMeter")->getComponent<engine::Text>()->text.rfind("AUTOPILOT", 0), 0u);

  // A finger held a little above the centre: full throttle, a gentle pull.
  engine::InputSystem& in = engine::Input::system();
  in.touchBegin(7, {640, 380});
  float liftoff = -1;
  for (int i = 0; i < 60 * 50; ++i) {
    engine.step(kFrame);
    if (liftoff < 0 && plane->transform().position().y > 6) liftoff = i * kFrame;
    if (plane->transform().position().y > 40) break;
    ASSERT_FALSE(a->isCrashed) << i;
  }
  EXPECT_GT(liftoff, 2);
  EXPECT_GT(plane->transform().position().y, 40);
  in.touchEnd(7);
  seconds(0.1f);

  // EXIT: the aeroplane goes back to its parking place, the player stands by it again.
  events.click(rectOf(find("FlightExit")).center(), 4);
  seconds(3.2f);
  EXPECT_FALSE(zone->aboard());
  EXPECT_TRUE(player->activeInHierarchy());
  EXPECT_TRUE(find("ParkedPlane")->activeInHierarchy());
  EXPECT_FALSE(plane->activeSelf());
  EXPECT_EQ(plane->transform().position(), zoneObj->transform().position());
}

}  // namespace
