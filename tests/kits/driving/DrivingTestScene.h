#pragma once
// Small driving scenes on the real physics world: flat ground, cars and bikes built the way the
// vehicle templates build them, and hand-laid lanes.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "kits/driving/BikePhysics.h"
#include "kits/driving/CarPhysics.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/LaneGraph.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/TrafficSystem.h"

namespace drivingtest {

constexpr float kStep = 0.02f;

// Lanes laid by hand: waypoints with their ways on, and which steps cross which junction.
class TestLanes : public driving::LaneGraph {
 public:
  // A straight lane from `from` to `to`, waypoints `spacing` apart; returns their ids in order.
  std::vector<int> addLane(const engine::Vector3& from, const engine::Vector3& to, float spacing);
  void link(int from, int to, int junction = -1);

  int waypointCount() const override { return static_cast<int>(points_.size()); }
  engine::Vector3 position(int w) const override { return points_[static_cast<size_t>(w)].p; }
  engine::Vector3 direction(int w) const override { return points_[static_cast<size_t>(w)].d; }
  int wayCount(int w) const override;
  int next(int w, int way) const override;
  int junctionBetween(int from, int to) const override;
  int nearest(const engine::Vector3& position, const engine::Vector3& heading) const override;

 private:
  struct Point {
    engine::Vector3 p, d;
    std::vector<int> next;
  };
  std::vector<Point> points_;
  std::map<std::pair<int, int>, int> junctions_;
};

struct TestVehicle {
  engine::GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  driving::VehiclePhysics* physics = nullptr;
  driving::TrafficAI* ai = nullptr;
  float forwardSpeed() const { return physics->forwardSpeed(); }
  engine::Vector3 position() const;
};

class DrivingScene : public ::testing::Test {
 protected:
  DrivingScene();
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }

  void addGround(float size = 2000);
  // A 1200 kg rear-driven car standing on the ground at `position`, facing `yaw` degrees.
  TestVehicle addCar(const engine::Vector3& position, float yaw = 0,
                     driving::TrafficStatus status = driving::TrafficStatus::PlayerDriven);
  TestVehicle addBike(const engine::Vector3& position, float yaw = 0,
                      driving::TrafficStatus status = driving::TrafficStatus::PlayerDriven);
  // A standing player: a kinematic capsule-sized box tagged "Player".
  engine::GameObject* addPlayer(const engine::Vector3& position);
  engine::GameObject* addWall(const engine::Vector3& centre, const engine::Vector3& size);
  std::shared_ptr<TestLanes> useLanes();

  void simulate(float seconds);
  driving::ControlFlags& controls() { return engine.service<driving::ControlFlags>(); }
  driving::TrafficSystem& traffic() { return engine.service<driving::TrafficSystem>(); }

  engine::Engine engine;
};

}  // namespace drivingtest
