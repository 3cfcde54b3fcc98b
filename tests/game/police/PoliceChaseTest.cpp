// A police car called to the city, placed as the police caller places it (on a spawn point,
// facing the world's forward whatever the road), finds its way along the lanes to a player
// standing by the kerb a few blocks off and runs into them, from each of the gameplay scene's
// spawn points: through the turns it keeps to the road instead of skidding wide into the
// buildings and losing its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/anim/TweenService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CityGenerator.h"
#include "game/vehicles/CityTraffic.h"
#include "game/vehicles/VehicleTemplates.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/TrafficSystem.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;
using engine::Vector3;
namespace math = engine::math;

struct ChaseCase {
  const char* what;
  Vector3 spawn;   // where the police caller puts the car
  Vector3 player;  // where the player stands
};
void PrintTo(const ChaseCase& c, std::ostream* os) {
  *os << c.what;
}

class PoliceChaseTest : public ::testing::TestWithParam<ChaseCase> {
 protected:
  PoliceChaseTest() {
    traffic = &skyway_test::addDrivingServices(engine);
    GameObject::create("City")->addComponent<city::CityGenerator>();
    GameObject::create("Traffic")->addComponent<CityTraffic>();
    engine.step(0.02f);
  }
  engine::Engine engine;
  driving::TrafficSystem* traffic = nullptr;
};

TEST_P(PoliceChaseTest, ThePoliceCarFindsAndReachesTheStandingPlayer) {
  const ChaseCase& c = GetParam();
  GameObject* player = GameObject::create("Player");
  player->setTag("Player");
  player->transform().setPosition(c.player);
  auto* box = player->addComponent<engine::BoxCollider>();
  box->setSize({0.6f, 1.8f, 0.6f});
  box->setCenter({0, 0.9f, 0});
  player->addComponent<engine::Rigidbody>()->setIsKinematic(true);
  traffic->setPlayer(player);

  GameObject* police = VehicleTemplates::buildCar("PoliceCarKorm", {0.1f, 0.1f, 0.6f, 1});
  police->transform().setPosition(c.spawn + Vector3{0, VehicleTemplates::kCarRideHeight, 0});
  police->getComponent<driving::TrafficAI>()->setStatus(driving::TrafficStatus::PoliceCar);

  float closest = 1e9f;
  for (int steps = 0; steps < 3000 && closest > 4.0f; ++steps) {  // a minute of game time
    engine.step(0.02f);
    closest = std::min(closest, math::distance(police->transform().position(), c.player));
  }
  EXPECT_LT(closest, 4.0f) << "in a minute the police car came no nearer than " << closest << " m";
}

// The player by the parked cars at the gameplay start; the police caller's spawn points.
INSTANTIATE_TEST_SUITE_P(
    SceneSpawnPoints, PoliceChaseTest,
    ::testing::Values(ChaseCase{"north kerb, west", {-60, 0.15f, 8.5f}, {-33, 0.15f, -64.8f}},
                      ChaseCase{"south-east", {35, 0.15f, -100}, {-33, 0.15f, -64.8f}},
                      ChaseCase{"far down the road", {-60, 0.15f, 8.5f}, {-136, 0.15f, -64.8f}}),
    [](const ::testing::TestParamInfo<ChaseCase>& info) {
      std::string n = info.param.what;
      std::replace_if(
          n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return n;
    });

}  // namespace
