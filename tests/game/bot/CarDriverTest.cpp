// The bot's car driver on a flat, empty ground: a car of the game's templates, the driving
// kit's controls in touch mode, and only the on-screen pedal and steering buttons pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/TweenService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/bot/Bot.h"
#include "game/bot/CarDriver.h"
#include "game/vehicles/VehicleTemplates.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/ControlManager.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/TrafficSystem.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

class CarDriverTest : public ::testing::Test {
 protected:
  CarDriverTest() {
    skyway_test::addDrivingServices(engine);
    GameObject* ground = GameObject::create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->setSize({1000, 1, 1000});
    GameObject::create("DrivingControls")
        ->addComponent<driving::ControlManager>(
            [](driving::ControlManager& c) { c.controlMode = driving::ControlMode::touch; });
  }

  GameObject* car(const char* file, const Vector3& at, driving::TrafficStatus status) {
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    std::string error;
    GameObject* t = engine.service<engine::TemplateLibrary>().load(
        std::string(root ? root : ".") + "/content/templates/" + file, &error);
    EXPECT_NE(t, nullptr) << error;
    if (!t) return nullptr;
    GameObject* c = engine.instantiate(
        *t, at + Vector3{0, VehicleTemplates::kCarRideHeight + 0.2f, 0}, engine::math::kIdentity);
    c->getComponent<driving::TrafficAI>()->setStatus(status);
    return c;
  }

  float wheel() { return engine.service<driving::ControlFlags>().steer; }

  engine::Engine engine;
  bot::Bot bot{engine};
};

// Fifty metres north, a right-angle turn to the east as a junction's lane link makes it, thirty
// metres on, and a stand at the end.
TEST_F(CarDriverTest, FollowsALaneRoundACornerWithoutSlammingTheWheelAndStopsAtItsEnd) {
  GameObject* c = car("car_red.json", {0, 0, 0}, driving::TrafficStatus::PlayerDriven);
  ASSERT_NE(c, nullptr);
  engine.run(30, kFrame);  // settled on its springs
  bot::CarDriver driver;
  ASSERT_TRUE(driver.setVehicle(c));
  driver.follow({{0, 0, 5},
                 {0, 0, 20},
                 {0, 0, 35},
                 {0, 0, 50},
                 {7, 0, 57},
                 {17, 0, 57},
                 {27, 0, 57},
                 {37, 0, 57},
                 {47, 0, 57}},
                true);
  std::string why;
  bot::CarDriver::Progress p = bot::CarDriver::Progress::Driving;
  int frames = 0, atLock = 0, toggles = 0;
  float worstOnStraight = 0, worstOverall = 0, worstWheelOnStraight = 0, top = 0, cornerTop = 0;
  bool leftHeld = false;
  for (; frames < 60 * 40 && p == bot::CarDriver::Progress::Driving; ++frames) {
    bot.beginFrame();
    p = driver.drive(bot, why);
    const bool left = bot.controls().button("SteerLeft");
    toggles += left != leftHeld;
    leftHeld = left;
    engine.step(kFrame);
    const Vector3 at = c->transform().position();
    if (driver.along() > 0) worstOverall = std::max(worstOverall, driver.offLine());
    if (at.z > 15 && at.z < 42 && at.x < 1) {
      worstOnStraight = std::max(worstOnStraight, driver.offLine());
      worstWheelOnStraight = std::max(worstWheelOnStraight, std::fabs(wheel()));
    }
    if (std::fabs(wheel()) > 0.99f) ++atLock;
    top = std::max(top, driver.speed());
    if (at.z > 50 && at.x < 7) cornerTop = std::max(cornerTop, driver.speed());
  }
  ASSERT_EQ(p, bot::CarDriver::Progress::Arrived) << why << " after " << frames << " frames";
  EXPECT_LT(driver.remaining(), 1.5f);
  EXPECT_LT(std::fabs(driver.speed()), 0.5f);
  EXPECT_NEAR(c->transform().position().z, 57, 1.0f);
  // On the line along the straight, and never far off it round the corner.
  EXPECT_LT(worstOnStraight, 0.5f);
  EXPECT_LT(worstOverall, 2.0f);
  // The wheel held near centre on the straight, seldom at full lock, set in short presses.
  EXPECT_LT(worstWheelOnStraight, 0.25f);
  EXPECT_LT(atLock, frames / 20);
  EXPECT_GT(toggles, 4);
  // Up to speed on the straight, slowed for the corner.
  EXPECT_GT(top, 9.0f);
  EXPECT_LT(cornerTop, 8.0f);
  EXPECT_EQ(driver.backOffs(), 0);
}

// A car left standing in the lane: the driver stops behind it, and when it does not move off,
// drives round it and back onto the line.
TEST_F(CarDriverTest, StopsBehindACarStandingOnItsLineThenDrivesRoundIt) {
  GameObject* c = car("car_red.json", {0, 0, 0}, driving::TrafficStatus::PlayerDriven);
  GameObject* parked = car("car_blue.json", {0, 0, 40}, driving::TrafficStatus::EmptyEngineOff);
  ASSERT_TRUE(c && parked);
  engine.run(30, kFrame);
  const Vector3 parkedAt = parked->transform().position();
  bot::CarDriver driver;
  ASSERT_TRUE(driver.setVehicle(c));
  driver.follow({{0, 0, 5}, {0, 0, 120}}, false);
  std::string why;
  float top = 0, closest = 1e9f;
  auto drive = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      bot.beginFrame();
      ASSERT_EQ(driver.drive(bot, why), bot::CarDriver::Progress::Driving) << why;
      engine.step(kFrame);
      top = std::max(top, driver.speed());
      closest = std::min(closest,
                         glm::length(parked->transform().position() - c->transform().position()));
    }
  };
  drive(8);
  EXPECT_GT(top, 6.0f);  // it did drive up to it
  EXPECT_LT(std::fabs(driver.speed()), 0.3f);
  const float gap = parked->transform().position().z - c->transform().position().z;
  EXPECT_GT(gap, 5.0f);
  EXPECT_LT(gap, 9.0f);
  EXPECT_EQ(driver.detours(), 0);
  EXPECT_NE(driver.blocker().find("CarBlue"), std::string::npos) << driver.blocker();

  drive(10);
  EXPECT_EQ(driver.detours(), 1);
  EXPECT_GT(c->transform().position().z, parkedAt.z + 15) << "past it";
  EXPECT_LT(std::fabs(c->transform().position().x), 1.0f) << "back on the line";
  EXPECT_GT(closest, 2.5f);
  EXPECT_LT(glm::length(parked->transform().position() - parkedAt), 0.2f) << "never touched";
}

// In either control mode, with a car left standing a little past the end of the line: the
// driver comes to a stand as near the end as that car lets it, holds it there, and never
// touches it.
TEST_F(CarDriverTest, StandsAtTheEndOrShortOfACarJustPastItInEitherMode) {
  struct Case {
    const char* name;
    driving::ControlMode mode;
    float x;
  };
  for (const Case& k : {Case{"touch", driving::ControlMode::touch, 0.0f},
                        Case{"keys", driving::ControlMode::simple, 30.0f}}) {
    SCOPED_TRACE(k.name);
    engine.findObjectOfType<driving::ControlManager>()->setControlMode(static_cast<int>(k.mode));
    GameObject* c = car("car_red.json", {k.x, 0, 0}, driving::TrafficStatus::PlayerDriven);
    GameObject* parked = car("car_blue.json", {k.x, 0, 44}, driving::TrafficStatus::EmptyEngineOff);
    ASSERT_TRUE(c && parked);
    engine.run(30, kFrame);
    const Vector3 parkedAt = parked->transform().position();
    bot::CarDriver driver;
    driver.setMode(k.mode);
    ASSERT_TRUE(driver.setVehicle(c));
    driver.follow({{k.x, 0, 5}, {k.x, 0, 40}}, true);
    std::string why;
    bot::CarDriver::Progress p = bot::CarDriver::Progress::Driving;
    int frames = 0;
    float top = 0;
    for (; frames < 60 * 30 && p == bot::CarDriver::Progress::Driving; ++frames) {
      bot.beginFrame();
      p = driver.drive(bot, why);
      engine.step(kFrame);
      top = std::max(top, driver.speed());
    }
    ASSERT_EQ(p, bot::CarDriver::Progress::Arrived) << why << " after " << frames << " frames";
    EXPECT_GT(top, 6.0f);
    EXPECT_LT(std::fabs(driver.speed()), 0.5f);
    const float z = c->transform().position().z;
    EXPECT_GT(z, 33.0f);
    EXPECT_LT(z, 40.5f) << "parked at " << parkedAt.z << ", blocker " << driver.blocker() << " "
                        << driver.blockerDistance() << " frames " << frames;
    EXPECT_LT(glm::length(parked->transform().position() - parkedAt), 0.2f) << "never touched";
    // Held there on the handbrake, not rolling on at idle.
    for (int i = 0; i < 120; ++i) {
      bot.beginFrame();
      driver.stop(bot);
      engine.step(kFrame);
    }
    EXPECT_NEAR(c->transform().position().z, z, 0.3f);
    driver.release(bot);
    engine::Object::destroyImmediate(c);
    engine::Object::destroyImmediate(parked);
    engine.step(kFrame);
  }
}

}  // namespace

// A car coming from the left across the junction ahead. With the look-ahead on, the driver
// waits for it and never comes near it; a police car does not hold up one told not to yield to
// them; with the look-ahead off only its own line counts, so it never waits for a crossing.
TEST_F(CarDriverTest, WaitsForACarAboutToCrossItsWayWhenItLooksAhead) {
  struct Case {
    const char* name;
    float look;
    bool police;
    bool yieldToPolice;
    bool waits;
  };
  const Case cases[] = {
      {"look-ahead", 2.5f, false, true, true},
      {"police, yielding", 2.5f, true, true, true},
      {"police, fleeing", 2.5f, true, false, false},
      {"no look-ahead", 0.0f, false, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GameObject* c = car("car_red.json", {0, 0, 0}, driving::TrafficStatus::PlayerDriven);
    GameObject* other =
        car("car_blue.json", {-25, 0, 32},
            k.police ? driving::TrafficStatus::PoliceCar : driving::TrafficStatus::EmptyEngineOff);
    ASSERT_TRUE(c && other);
    other->transform().setForward({1, 0, 0});
    engine.run(30, kFrame);
    auto* body = other->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    bot::CarDriver::Settings settings;
    settings.crossingLook = k.look;
    settings.yieldToPolice = k.yieldToPolice;
    bot::CarDriver driver(settings);
    ASSERT_TRUE(driver.setVehicle(c));
    driver.follow({{0, 0, 5}, {0, 0, 150}}, false);
    std::string why;
    bool waited = false;
    float closest = 1e9f;
    for (int i = 0; i < 60 * 14; ++i) {
      bot.beginFrame();
      // Crossing at a steady 7 m/s, 32 m up the road, whatever it meets.
      const float x = -25 + 7.0f * static_cast<float>(i) * kFrame;
      if (x < 40) {
        Vector3 at = other->transform().position();
        at.x = x;
        at.z = 32;
        other->transform().setPosition(at);
        body->setVelocity({7, 0, 0});
      }
      ASSERT_EQ(driver.drive(bot, why), bot::CarDriver::Progress::Driving) << why;
      waited = waited || driver.waitingForCrossing();
      engine.step(kFrame);
      closest =
          std::min(closest, glm::length(other->transform().position() - c->transform().position()));
    }
    EXPECT_EQ(waited, k.waits);
    if (k.waits) {
      EXPECT_GT(closest, 4.0f);
    }
    EXPECT_GT(c->transform().position().z, 60) << "it drove on in the end";
    engine::Object::destroyImmediate(c);
    engine::Object::destroyImmediate(other);
    engine.run(2, kFrame);
  }
}

// Out of the kerb: along the heading onto the line of the goal, then to the goal itself.
TEST_F(CarDriverTest, PullsOutOntoTheLineOfTheGoal) {
  GameObject* c = car("car_red.json", {10, 0, 20}, driving::TrafficStatus::PlayerDriven);
  ASSERT_NE(c, nullptr);
  // Heading east; the goal ahead and 3 m to its left (north).
  c->transform().setForward({1, 0, 0});
  const Vector3 east = c->transform().forward();
  const Vector3 left{-east.z, 0, east.x};
  const Vector3 goal = Vector3{10, 0, 20} + east * 60.0f + left * 3.0f;
  const std::vector<Vector3> line = bot::CarDriver::pullOutTo(*c, goal, 6);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_NEAR(line[0].x, 10, 0.01f);
  EXPECT_NEAR(line[0].z, 20, 0.01f);
  EXPECT_FLOAT_EQ(line[0].y, 0);
  const Vector3 out = Vector3{10, 0, 20} + east * 6.0f + left * 3.0f;
  EXPECT_NEAR(glm::length(line[1] - Vector3{out.x, 0, out.z}), 0, 0.05f);
  EXPECT_NEAR(glm::length(line[2] - Vector3{goal.x, 0, goal.z}), 0, 0.05f);
}
