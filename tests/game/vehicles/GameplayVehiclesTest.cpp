// The vehicles as the gameplay scene file wires them: the tank's shoot button and turret pad
// shown with the tank controls and reaching the tank, the get-out buttons clear of the minimap
// on a 1280 x 720 screen, and the arcade helicopter standing on ground it knows, so it can tell
// when it has taken off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/missions/CustomGameManager.h"
#include "game/vehicles/AIContoller.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/CustomTouchPad.h"
#include "game/vehicles/HelicopterController.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/ControlManager.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehicleFollowCamera.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;

class GameplayVehicles : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string content = skyway_test::contentRoot();
    engine::AssetLibrary::instance().setRoot(content);
    skyway_test::addGameplayServices(engine);
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    auto builder = std::make_shared<engine::JsonSceneBuilder>(content);
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay")) << builder->lastError();
    ASSERT_EQ(builder->lastError(), "");
    step();
    manager = CustomGameManager::Instance.get(engine);
    ASSERT_NE(manager, nullptr);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(kFrame);
  }
  engine::Rect rectOf(const std::string& name) {
    GameObject* g = engine.findObject(name);
    EXPECT_NE(g, nullptr) << name;
    return g ? g->getComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
  }
  static bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  engine::ScopedPrefStore prefs{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  CustomGameManager* manager = nullptr;
};

TEST_F(GameplayVehicles, TheTankControlsComeAndGoWithTheTank) {
  GameObject* shoot = manager->tankShootBtn.get();
  GameObject* pad = manager->touchPadZ.get();
  ASSERT_NE(shoot, nullptr);
  ASSERT_NE(pad, nullptr);
  EXPECT_FALSE(shoot->activeSelf());
  EXPECT_FALSE(pad->activeSelf());
  manager->tankTouchPad(true);
  EXPECT_TRUE(shoot->activeSelf());
  EXPECT_TRUE(pad->activeSelf());
  manager->tankTouchPad(false);
  EXPECT_FALSE(shoot->activeSelf());
  EXPECT_FALSE(pad->activeSelf());
}

TEST_F(GameplayVehicles, TheShootButtonHoldsTheTanksFireAndThePadWakesItsTurret) {
  auto* tank = engine.findObject("ParkedTank")->getComponent<CarComponents>();
  ASSERT_NE(tank, nullptr);
  ASSERT_TRUE(tank->haveWeapon());
  auto* turretPad = engine.findObject("ParkedTank")->getComponentInChildren<CustomTouchPad>();
  ASSERT_NE(turretPad, nullptr);
  ASSERT_TRUE(turretPad->xRotateObject);
  EXPECT_EQ(turretPad->xRotateObject->name(), "Turret");
  // The follow camera on the tank, as while it is driven, brings up the vehicle controls.
  driving::VehicleFollowCamera* camera = AIContoller::manager.get(engine)->vehicleCamera.get();
  ASSERT_NE(camera, nullptr);
  camera->target = engine.findObject("ParkedTank");
  camera->setEnabled(true);
  manager->tankTouchPad(true);
  step(2);
  auto& events = engine.service<engine::EventSystem>();
  const engine::Vector2 button = rectOf("TankShootButton").center();
  events.pointerDown(button, 1);
  step();
  EXPECT_TRUE(tank->canShoot);
  events.pointerUp(button, 1);
  step();
  EXPECT_FALSE(tank->canShoot);
  const engine::Vector2 zone = rectOf("TankTouchPad").center();
  events.pointerDown(zone, 2);
  step();
  EXPECT_TRUE(turretPad->isTouch);
  events.pointerUp(zone, 2);
  step();
  EXPECT_FALSE(turretPad->isTouch);
}

TEST_F(GameplayVehicles, TheGetOutButtonsAreOnScreenAndClearOfTheMinimap) {
  // Shown as while the tank is driven in touch mode.
  manager->tankTouchPad(true);
  auto* controls = engine.findObjectOfType<driving::ControlManager>();
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(controls->getOutButton);
  controls->getOutButton->setActive(true);
  const engine::Rect map = rectOf("MiniMap");
  for (const char* name : {"GetOutButton", "HeliGetOutButton", "TankShootButton"}) {
    SCOPED_TRACE(name);
    const engine::Rect r = rectOf(name);
    EXPECT_GT(r.width, 0);
    EXPECT_GE(r.xMin(), 0);
    EXPECT_GE(r.yMin(), 0);
    EXPECT_LE(r.xMax(), 1280);
    EXPECT_LE(r.yMax(), 720);
    EXPECT_FALSE(overlap(r, map));
  }
}

TEST_F(GameplayVehicles, TheArcadeHelicopterKnowsWhenItHasLeftTheGround) {
  auto* heli =
      engine.findObject("ArcadeHelicopter")->getComponent<TarnHeli::HelicopterController>();
  ASSERT_NE(heli, nullptr);
  // Its released stick cruises it forward once in the air.
  EXPECT_EQ(heli->controlMode, TarnHeli::ControlMode::joystick);
  step(30);
  EXPECT_TRUE(heli->IsOnGround);
  heli->setEngineForce(30);
  for (int i = 0; i < 120 && heli->IsOnGround; ++i) step();
  EXPECT_FALSE(heli->IsOnGround);
  step(60);
  EXPECT_FALSE(heli->IsOnGround);
  EXPECT_GT(engine.findObject("ArcadeHelicopter")->transform().position().y, 0.5f);
}

}  // namespace

namespace {

// The tank where it is parked in the scene, driven on the player's controls: from 31 km/h on
// the brake pedal it stands within a few lengths, and on the handbrake it then stays where it
// stopped, neither rolling nor pushed sideways off its wheels.
TEST_F(GameplayVehicles, TheParkedTankBrakesHardAndStaysPutOnItsHandbrake) {
  GameObject* tank = engine.findObject("ParkedTank");
  ASSERT_NE(tank, nullptr);
  auto* ai = tank->getComponent<driving::TrafficAI>();
  ASSERT_NE(ai, nullptr);
  step(60);
  ai->setStatus(driving::TrafficStatus::PlayerDriven);
  auto& controls = engine.service<driving::ControlFlags>();
  int frames = 0;
  for (; ai->speed() < 31 && frames < 600; ++frames) {
    controls.throttle = 1;
    step();
  }
  ASSERT_GE(ai->speed(), 31.0f) << "after " << frames << " frames of throttle";
  const engine::Vector3 from = tank->transform().position();
  for (frames = 0; ai->speed() > 1 && frames < 600; ++frames) {
    controls.throttle = 0;
    controls.brake = 1;
    step();
  }
  const float braked = glm::length(tank->transform().position() - from);
  EXPECT_LT(braked, 11.0f) << "a hard stop from 31 km/h is about 4.5 m/s^2 or better";
  EXPECT_GT(braked, 3.0f);

  const engine::Vector3 stopped = tank->transform().position();
  for (int i = 0; i < 180; ++i) {
    controls.brake = 0;
    controls.handbrake = true;
    step();
  }
  EXPECT_LT(glm::length(tank->transform().position() - stopped), 0.05f);
  EXPECT_LT(glm::length(tank->getComponent<engine::Rigidbody>()->velocity()), 0.05f);

  // Left with the engine off, as the player leaves it, it stays there too.
  controls.handbrake = false;
  ai->setStatus(driving::TrafficStatus::EmptyEngineOff);
  step(180);
  EXPECT_LT(glm::length(tank->transform().position() - stopped), 0.05f);
}

}  // namespace
