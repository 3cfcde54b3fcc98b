/*
 * Drives computer-controlled cars through whole situations and checks where they end up and how
 * they got there. The fixture lays the ground; each test adds the lanes, cars and obstacles it
 * needs, then runs the world with simulate when only the end counts, or with each when something
 * brief must be caught along the way. Junction rules are tested both through driving cars and by
 * calling the traffic system directly. Distances are mostly taken between object origins, so the
 * tolerances have to cover the length of the bodies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "tests/kits/driving/DrivingTestScene.h"

namespace {

using driving::TrafficStatus;
using drivingtest::DrivingScene;
using drivingtest::TestVehicle;
using engine::Vector3;
namespace math = engine::math;

class TrafficAITest : public DrivingScene {
 protected:
  void SetUp() override { addGround(); }
  // One long lane north along x = 0.
  void straightLane(float length = 600) {
    lanes = useLanes();
    lanes->addLane({0, 0, 0}, {0, 0, length}, 10);
  }
  // Steps the world like simulate, but calls `f` after every step, so a test can record extremes
  // or short-lived states that would be gone by the end of the run.
  template <class F>
  void each(float seconds, F&& f) {
    const int steps = static_cast<int>(std::lround(seconds / drivingtest::kStep));
    for (int i = 0; i < steps; ++i) {
      engine.step(drivingtest::kStep);
      f();
    }
  }
  std::shared_ptr<drivingtest::TestLanes> lanes;
};

TEST_F(TrafficAITest, FollowsItsLaneAtCruiseSpeed) {
  straightLane();
  // Starts 0.8 m beside the lane, so the car has to steer onto it. The first 8 seconds are left
  // out of the measurement, because the initial offset alone would break the 0.3 m limit.
  TestVehicle car = addCar({0.8f, 0, 5}, 0, TrafficStatus::AIDriven);
  simulate(8.0f);
  float worst = 0;
  each(12.0f, [&] { worst = std::max(worst, std::fabs(car.position().x)); });
  EXPECT_LT(worst, 0.3f);  // pulled onto the lane's line and kept there
  EXPECT_NEAR(car.physics->speed(), car.ai->cruiseSpeed, 4.0f);
  EXPECT_GT(car.position().z, 150.0f);
  EXPECT_NEAR(car.root->transform().forward().z, 1.0f, 0.01f);
}

TEST_F(TrafficAITest, StopsBehindAnObstacleAndGoesOnOnceItIsGone) {
  straightLane();
  TestVehicle car = addCar({0, 0, 5}, 0, TrafficStatus::AIDriven);
  engine::GameObject* wall = addWall({0, 1, 81}, {2, 2, 2});  // near face at z = 80
  simulate(25.0f);
  EXPECT_LT(car.physics->speed(), 0.5f);
  // Measured from the car's origin, while its box reaches 2.1 m further forward, so the free space
  // in front of the bumper is that much smaller than `gap`.
  const float gap = 80.0f - car.position().z;
  EXPECT_GE(gap, car.ai->stopDistance - 1.5f);
  EXPECT_LT(gap, car.ai->stopDistance + 4.0f);
  EXPECT_LT(car.ai->obstacleDistance(), car.ai->stopDistance + 4.0f);
  // The second half shows that the stop was caused by the wall: with nothing else changed, the car
  // has to pick up speed and pass the place where it stood.
  engine::Object::destroy(wall);
  simulate(10.0f);
  EXPECT_GT(car.physics->speed(), 20.0f);
  EXPECT_GT(car.position().z, 100.0f);
}

TEST_F(TrafficAITest, StopsForAPlayerStandingInTheRoad) {
  straightLane();
  TestVehicle car = addCar({0, 0, 5}, 0, TrafficStatus::AIDriven);
  // The player stands 0.4 m off the lane's line, still inside the car's path, since the car's box
  // reaches 0.9 m to each side.
  engine::GameObject* player = addPlayer({0.4f, 0, 70});
  simulate(20.0f);
  EXPECT_LT(car.physics->speed(), 0.5f);
  EXPECT_GT(player->transform().position().z - car.position().z, car.ai->stopDistance - 1.5f);
}

TEST_F(TrafficAITest, KeepsItsDistanceToASlowerCarAhead) {
  straightLane();
  TestVehicle slow = addCar({0, 0, 40}, 0, TrafficStatus::AIDriven);
  slow.ai->cruiseSpeed = 20;
  TestVehicle fast = addCar({0, 0, 5}, 0, TrafficStatus::AIDriven);
  // The smallest gap is tracked over the whole run, because a bump while catching up could have
  // opened again by the end. The last gap is checked separately, to show that the fast car did
  // close in from its 35 m start.
  float closest = 1e9f;
  each(40.0f, [&] { closest = std::min(closest, slow.position().z - fast.position().z); });
  const float gap = slow.position().z - fast.position().z;
  EXPECT_GT(closest, fast.ai->stopDistance - 1.0f);  // never ran into it
  EXPECT_LT(gap, fast.ai->followDistance + 8.0f);    // but closed up behind it
  EXPECT_NEAR(fast.physics->speed(), slow.physics->speed(), 4.0f);
}

// Two lanes end to end with a junction between them: the stop line at z = 60, the far side
// at z = 75.
class JunctionTest : public TrafficAITest {
 protected:
  void SetUp() override {
    TrafficAITest::SetUp();
    // The first lane takes ids 0 to 6 and the second begins at 7, so junction 0 belongs to the
    // step from 6 to 7 alone.
    lanes = useLanes();
    const auto in = lanes->addLane({0, 0, 0}, {0, 0, 60}, 10);
    const auto out = lanes->addLane({0, 0, 75}, {0, 0, 400}, 10);
    lanes->link(in.back(), out.front(), 0);
  }
};

TEST_F(JunctionTest, StopsAtTheLineThenCrosses) {
  TestVehicle car = addCar({0, 0, 5}, 0, TrafficStatus::AIDriven);
  bool stoppedAtLine = false, waited = false;
  each(30.0f, [&] {
    const float z = car.position().z;
    // Speed and position must match in the same step: a slow moment elsewhere, such as the start
    // at z = 5, does not count as stopping at the line.
    if (z > 54 && z < 61 && car.physics->speed() < 1.0f) stoppedAtLine = true;
    if (car.ai->waitingAtJunction()) waited = true;
  });
  EXPECT_TRUE(stoppedAtLine);
  EXPECT_TRUE(waited);
  EXPECT_GT(car.position().z, 120.0f);
  EXPECT_LT(std::fabs(car.position().x), 0.5f);
  EXPECT_EQ(traffic().junctionHolder(0, engine::Time::fixedTime()), nullptr);  // let go again
}

TEST_F(JunctionTest, WaitsWhileAnotherCarHoldsTheJunction) {
  TestVehicle car = addCar({0, 0, 5}, 0, TrafficStatus::AIDriven);
  // This car only lends its TrafficAI as the holder of the claim. It is parked 30 m to the side,
  // so it cannot be the obstacle that stops the first car.
  TestVehicle other = addCar({30, 0, 200}, 0, TrafficStatus::EmptyEngineOff);
  // Well above the 20 seconds simulated below, so the claim cannot lapse by itself and only
  // releaseJunction opens the way.
  traffic().junctionTimeout = 100;
  traffic().reserveJunction(0, *other.ai, engine::Time::fixedTime());
  simulate(20.0f);
  EXPECT_LT(car.position().z, 61.0f);
  EXPECT_TRUE(car.ai->waitingAtJunction());
  traffic().releaseJunction(0, *other.ai);
  simulate(10.0f);
  EXPECT_GT(car.position().z, 90.0f);
}

TEST_F(TrafficAITest, AStuckClaimOnAJunctionLapses) {
  TestVehicle a = addCar({0, 0, 0}, 0, TrafficStatus::EmptyEngineOff);
  TestVehicle b = addCar({10, 0, 0}, 0, TrafficStatus::EmptyEngineOff);
  // The times are passed in by hand and no step is run. The holder may claim again, while the
  // other car is refused.
  EXPECT_TRUE(traffic().reserveJunction(3, *a.ai, 0.0f));
  EXPECT_TRUE(traffic().reserveJunction(3, *a.ai, 1.0f));
  EXPECT_FALSE(traffic().reserveJunction(3, *b.ai, 1.0f));
  EXPECT_EQ(traffic().junctionHolder(3, 1.0f), a.ai);
  // This is timeout + 0.5 after the first claim but only timeout - 0.5 after the repeated one. For
  // `b` to succeed, the time must count from the first claim, so claiming again does not extend
  // it.
  EXPECT_TRUE(traffic().reserveJunction(3, *b.ai, traffic().junctionTimeout + 0.5f));
  EXPECT_EQ(traffic().junctionHolder(3, traffic().junctionTimeout + 0.5f), b.ai);
  // A car that leaves the traffic gives its claims back.
  a.root->setActive(false);
  b.root->setActive(false);
  // Only 0.1 after b's claim, too soon for it to have lapsed, so an empty junction here comes from
  // deactivating the cars.
  EXPECT_EQ(traffic().junctionHolder(3, traffic().junctionTimeout + 0.6f), nullptr);
  EXPECT_TRUE(traffic().vehicles().empty());
}

TEST_F(TrafficAITest, ParkedCarsStandWhateverTheControlsSay) {
  TestVehicle off = addCar({0, 0, 0}, 0, TrafficStatus::EmptyEngineOff);
  TestVehicle on = addCar({10, 0, 0}, 0, TrafficStatus::EmptyEngineOn);
  // The control flags are one shared service, so both cars get the same full throttle and only
  // their status tells them apart.
  controls().throttle = 1;
  simulate(3.0f);
  EXPECT_LT(off.physics->speed(), 0.2f);
  EXPECT_LT(on.physics->speed(), 0.2f);
  EXPECT_FALSE(off.physics->engineOn);
  EXPECT_EQ(off.physics->engineRpm(), 0.0f);
  EXPECT_TRUE(on.physics->engineOn);
  EXPECT_NEAR(on.physics->engineRpm(), on.physics->drivetrain.idleRpm, 50.0f);
  // Handed to the player, the running car drives off on the same controls.
  on.ai->setStatus(TrafficStatus::PlayerDriven);
  simulate(3.0f);
  EXPECT_GT(on.physics->speed(), 20.0f);
  EXPECT_LT(off.physics->speed(), 0.2f);
}

// useLanes is never called here, so the traffic system has no graph to offer and the car must stay
// put rather than drive off without a route.
TEST_F(TrafficAITest, WithoutLanesAnAICarStands) {
  TestVehicle car = addCar({0, 0, 0}, 0, TrafficStatus::AIDriven);
  simulate(3.0f);
  EXPECT_LT(car.physics->speed(), 0.2f);
}

TEST_F(TrafficAITest, ThePoliceCarClosesOnAStandingPlayerAndRams) {
  engine::GameObject* player = addPlayer({25, 0, 60});
  TestVehicle police = addCar({0, 0, 0}, 0, TrafficStatus::PoliceCar);
  float closest = 1e9f, fastest = 0;
  each(20.0f, [&] {
    const Vector3 d = player->transform().position() - police.position();
    // Leaves out the height, because the car's origin rides above the ground. Contact head-on
    // comes at about 2.1 + 0.3 = 2.4 m, half the car's length plus half the player's box, so a
    // closest distance under 3 m means no real gap was kept.
    closest = std::min(closest, glm::length(Vector3{d.x, 0, d.z}));
    fastest = std::max(fastest, police.physics->speed());
  });
  EXPECT_LT(closest, 3.0f);  // bumper against the player: it did not stop short
  EXPECT_GT(fastest, 40.0f);
}

TEST_F(TrafficAITest, AStuckPoliceCarBacksOffAndGoesRound) {
  // A wall straight between the police car and the player.
  engine::GameObject* player = addPlayer({0, 0, 60});
  // Covers x from -4 to 4 at z = 20, across the straight line to the player, so getting within 5 m
  // takes a way round it.
  addWall({0, 1.5f, 20}, {8, 3, 1});
  TestVehicle police = addCar({0, 0, 0}, 0, TrafficStatus::PoliceCar);
  float closest = 1e9f;
  bool backed = false;
  each(40.0f, [&] {
    // A negative forward speed means rolling backward. The 1.0 margin keeps a small rebound off
    // the wall from passing as a deliberate reverse.
    if (police.forwardSpeed() < -1.0f) backed = true;
    closest = std::min(closest, math::distance(player->transform().position(), police.position()));
  });
  EXPECT_TRUE(backed);
  EXPECT_LT(closest, 5.0f);
}

}  // namespace
