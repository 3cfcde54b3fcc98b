/*
 * Drives cars through a generated city to check lane keeping, the chase of the player and the
 * count of spawned traffic. The fixture sets up the services, the city and the traffic component,
 * then takes one step so that the lanes are in place before a test body runs. Tests pick waypoints
 * from the city's road network, put cars on them through the shared traffic system and read
 * positions and counts back. Time passes only through fixed 0.02 s engine steps, so time limits
 * are written as step counts: 3000 steps are 60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/TweenService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CityGenerator.h"
#include "game/vehicles/AIContoller.h"
#include "game/vehicles/CarComponents.h"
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

class CityTrafficTest : public ::testing::Test {
 protected:
  CityTrafficTest() {
    // The services are added before the components that work with them. The closing step gives the
    // city and the traffic component their first update, after which the traffic system is
    // expected to hold the lanes.
    traffic = &skyway_test::addDrivingServices(engine);
    city = GameObject::create("City")->addComponent<city::CityGenerator>();
    GameObject::create("Traffic")->addComponent<CityTraffic>();
    engine.step(0.02f);
  }
  void TearDown() override {
    // A service the engine lists as missing fails the test even when the body's own checks passed.
    // ADD_FAILURE does not stop the loop, so one run names them all.
    for (const auto& m : engine.missingServices()) ADD_FAILURE() << "missing service " << m;
  }
  const city::RoadNetwork& roads() const { return city->roads(); }
  // A lane's waypoint `back` places before its end.
  int beforeLaneEnd(int lane, int back) const {
    // With back at 0 this is the last waypoint. The index is unsigned and unchecked, so back must
    // stay below the lane's waypoint count or the subtraction wraps to a huge index.
    const auto& w = roads().lanes()[static_cast<size_t>(lane)].waypoints;
    return w[w.size() - 1 - static_cast<size_t>(back)];
  }
  GameObject* carAt(int waypoint, driving::TrafficStatus status) {
    GameObject* car = VehicleTemplates::buildCar("Car", {0.8f, 0.1f, 0.1f, 1});
    car->getComponent<driving::TrafficAI>()->setStatus(status);
    traffic->placeOnLane(*car, waypoint, VehicleTemplates::kCarRideHeight);
    return car;
  }
  // Distance across the lane from the line through the waypoint's lane.
  float offLane(const Vector3& p, int waypoint) const {
    const city::LaneWaypoint& w = roads().waypoint(waypoint);
    // Height is dropped and the rest is projected on the level direction square to the lane, so
    // progress along the lane does not count. For a waypoint at the origin heading along +z, a car
    // at (0.5, 2, 7) is 0.5 off; the absolute value makes left and right equal.
    const Vector3 d = p - w.position;
    const Vector3 side = math::normalized(glm::cross(math::kUp, w.direction));
    return std::fabs(glm::dot(Vector3{d.x, 0, d.z}, side));
  }
  engine::Engine engine;
  driving::TrafficSystem* traffic = nullptr;
  city::CityGenerator* city = nullptr;
};

TEST_F(CityTrafficTest, TheCitysLanesReachTheTraffic) {
  ASSERT_NE(traffic->lanes(), nullptr);
  EXPECT_EQ(traffic->lanes()->waypointCount(), static_cast<int>(roads().waypointCount()));
  // A step along a lane crosses nothing; the step from a lane's end into the next road does.
  const city::RoadLane& lane = roads().lanes()[0];
  EXPECT_EQ(traffic->lanes()->junctionBetween(lane.waypoints[0], lane.waypoints[1]), -1);
  const int end = lane.waypoints.back();
  EXPECT_EQ(traffic->lanes()->junctionBetween(end, roads().nextWaypoint(end, 0)), lane.toJunction);
}

// Follows one car from the fourth waypoint before the end of lane 0 into another road, and records
// the worst sideways error separately for the old lane and the new one.
TEST_F(CityTrafficTest, ACarKeepsItsLaneThroughAJunction) {
  const int start = beforeLaneEnd(0, 3);
  GameObject* car = carAt(start, driving::TrafficStatus::AIDriven);
  auto* ai = car->getComponent<driving::TrafficAI>();
  const int startLane = roads().waypoint(start).lane;
  const int startSegment = roads().lanes()[static_cast<size_t>(startLane)].segment;
  bool waited = false, crossed = false;
  float worstBefore = 0, worstAfter = 0;
  int afterSteps = 0;
  // Ends after 300 samples on the new road, or after 60 s if the car never gets that far.
  for (int i = 0; i < 3000 && afterSteps < 300; ++i) {
    engine.step(0.02f);
    if (ai->waitingAtJunction()) waited = true;
    const int target = ai->currentWaypoint(), previous = ai->previousWaypoint();
    // A negative index means there is no such waypoint, and the lookups below would use it as an
    // index.
    if (target < 0 || previous < 0) continue;
    const int lane = roads().waypoint(target).lane;
    // False while the car is between lanes, with its previous waypoint in one and its target in
    // the next. Those steps are not measured, because a turning car is rightly away from both lane
    // lines.
    const bool sameRoad = roads().waypoint(previous).lane == lane;
    if (!crossed && sameRoad && lane == startLane)
      worstBefore = std::max(worstBefore, offLane(car->transform().position(), target));
    // A new segment is required, not just a new lane, so changing lanes on the same road would not
    // pass for a crossing.
    if (!crossed && roads().lanes()[static_cast<size_t>(lane)].segment != startSegment && sameRoad)
      crossed = true;
    if (crossed && sameRoad) {
      // Settled into the new road's lane after the turn.
      if (++afterSteps > 100)
        worstAfter = std::max(worstAfter, offLane(car->transform().position(), target));
    }
  }
  EXPECT_TRUE(waited);
  ASSERT_TRUE(crossed);
  // Without the full count the loop ran out of time, and worstAfter would rest on too few samples,
  // or stay 0 and pass for nothing. The first 100 are skipped, which leaves 200 measured.
  EXPECT_GE(afterSteps, 300);
  EXPECT_LT(worstBefore, 0.6f);
  EXPECT_LT(worstAfter, 0.8f);
  // An up.y of 0.98 is a tilt of about 11 degrees, so a car that rolled over or leans on something
  // fails.
  EXPECT_GT(car->transform().up().y, 0.98f);
}

TEST_F(CityTrafficTest, ThePoliceCarReachesAStandingPlayer) {
  // The player stands on a road a block and more away from the police car.
  const int policeAt = beforeLaneEnd(0, 2);
  const Vector3 from = roads().waypoint(policeAt).position;
  int goal = -1;
  // Takes the first waypoint in index order whose straight-line distance fits the band; the way
  // along the roads may be longer.
  for (size_t i = 0; i < roads().waypointCount(); ++i) {
    const float d = math::distance(roads().waypoint(static_cast<int>(i)).position, from);
    if (d > 110 && d < 140) {
      goal = static_cast<int>(i);
      break;
    }
  }
  // Stops here when no waypoint fits, since -1 would be used as an index below.
  ASSERT_GE(goal, 0);
  GameObject* player = GameObject::create("Player");
  player->setTag("Player");
  player->transform().setPosition(roads().waypoint(goal).position);
  auto* box = player->addComponent<engine::BoxCollider>();
  box->setSize({0.6f, 1.8f, 0.6f});
  // Half the height of 1.8, so the box stands with its base at the player's position, on the road.
  // The kinematic body keeps a bump from the car from pushing the player away.
  box->setCenter({0, 0.9f, 0});
  player->addComponent<engine::Rigidbody>()->setIsKinematic(true);
  traffic->setPlayer(player);
  GameObject* police = carAt(policeAt, driving::TrafficStatus::PoliceCar);
  float closest = 1e9f;
  for (int i = 0; i < 3000 && closest > 4.0f; ++i) {
    engine.step(0.02f);
    closest = std::min(
        closest, math::distance(police->transform().position(), player->transform().position()));
  }
  EXPECT_LT(closest, 4.0f);
}

TEST_F(CityTrafficTest, TheRegistryKeepsTheTrafficAtItsCap) {
  GameObject* tmpl = VehicleTemplates::buildCar("TrafficCar", {0.2f, 0.4f, 0.8f, 1});
  // The template is switched off so that it does not drive about as an extra car beside its
  // copies.
  tmpl->setActive(false);
  GameObject* eye = GameObject::create("Eye");
  eye->transform().setPosition(roads().waypoint(0).position);
  auto* registry =
      GameObject::create("AIContoller")->addComponent<AIContoller>([&](AIContoller& a) {
        a.vehicleTemplates = {tmpl};
        a.player = eye;
      });
  for (int i = 0; i < 30; ++i) engine.step(0.02f);
  EXPECT_EQ(registry->currentVehicles, registry->maxVehicles);
  ASSERT_EQ(registry->spawned().size(), static_cast<size_t>(registry->maxVehicles));
  for (const auto& r : registry->spawned()) {
    auto* ai = r->getComponent<driving::TrafficAI>();
    EXPECT_EQ(ai->status(), driving::TrafficStatus::AIDriven);
    const Vector3 p = r->transform().position(), e = eye->transform().position();
    // Measured on the level. The one unit of slack allows for cars that have driven toward the eye
    // since they were spawned, at most 0.6 s ago.
    EXPECT_GE(glm::length(Vector3{p.x - e.x, 0, p.z - e.z}), registry->spawnMinDistance - 1);
  }
  for (int i = 0; i < 200; ++i) engine.step(0.02f);
  EXPECT_EQ(registry->currentVehicles, registry->maxVehicles);  // no more than the cap
  // Far away from everything, the traffic is sent home and nothing new can come.
  eye->transform().setPosition({5000, 0, 5000});
  for (int i = 0; i < 10; ++i) engine.step(0.02f);
  EXPECT_EQ(registry->currentVehicles, 0);
  EXPECT_TRUE(registry->spawned().empty());
}

TEST_F(CityTrafficTest, OnlyTheCarsTheRegistryCountedLeaveItsCount) {
  GameObject* tmpl = VehicleTemplates::buildCar("TrafficCar", {0.2f, 0.4f, 0.8f, 1});
  tmpl->setActive(false);
  GameObject* eye = GameObject::create("Eye");
  eye->transform().setPosition(roads().waypoint(0).position);
  auto* registry =
      GameObject::create("AIContoller")->addComponent<AIContoller>([&](AIContoller& a) {
        a.vehicleTemplates = {tmpl};
        a.player = eye;
        a.maxVehicles = 2;
      });
  for (int i = 0; i < 10; ++i) engine.step(0.02f);
  ASSERT_EQ(registry->currentVehicles, 2);
  ASSERT_EQ(registry->spawned().size(), 2u);

  // A parked car of the scene, used and removed: nobody counted it, so nothing changes.
  GameObject* parked = VehicleTemplates::buildCar("Parked", {1, 0, 0, 1});
  auto* parkedBoard = parked->getComponent<CarComponents>();
  ASSERT_NE(parkedBoard, nullptr);
  parkedBoard->DestroyedAfterUSe = true;
  // Lowering the cap stops refills but does not send away the two cars already out, so from here
  // on a change in the count can only come from a removal.
  registry->maxVehicles = 0;  // no newcomers to blur the count
  for (int i = 0; i < 5; ++i) parkedBoard->DestroyCarAfterUse();
  EXPECT_EQ(registry->currentVehicles, 2);
  EXPECT_FALSE(registry->vehicleRemoved(*parked));
  EXPECT_EQ(registry->currentVehicles, 2);

  // A traffic car the player took, used and removed: it leaves the count once, also when the
  // removal lands 5 s later.
  GameObject* taken = registry->spawned().front().get();
  auto* takenBoard = taken->getComponent<CarComponents>();
  ASSERT_NE(takenBoard, nullptr);
  takenBoard->DestroyedAfterUSe = true;
  for (int i = 0; i < 5; ++i) takenBoard->DestroyCarAfterUse();
  // Five calls take off one car, and at once, before any step. The front of the list is therefore
  // the other car when it is fetched further down.
  EXPECT_EQ(registry->currentVehicles, 1);
  EXPECT_EQ(registry->spawned().size(), 1u);
  // Six seconds, long enough for the delayed removal to happen and to show that it is not counted
  // a second time.
  for (int i = 0; i < 300; ++i) engine.step(0.02f);
  EXPECT_EQ(registry->currentVehicles, 1);

  // One the game destroyed without a word leaves the count as it leaves the streets.
  engine::Object::destroy(registry->spawned().front().get());
  // The registry gets no call for this car, so it needs a few updates of its own to notice the
  // loss.
  for (int i = 0; i < 3; ++i) engine.step(0.02f);
  EXPECT_EQ(registry->currentVehicles, 0);
  EXPECT_TRUE(registry->spawned().empty());
}

}  // namespace
