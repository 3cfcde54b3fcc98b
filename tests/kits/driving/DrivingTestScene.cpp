/*
 * Assembles driving worlds piece by piece for tests to run. The DrivingScene constructor registers
 * the physics, audio, control and traffic services. The add functions then create game objects
 * straight into that world, and addPlayer and useLanes also register their result with the traffic
 * system. TestLanes is a hand-built lane graph whose waypoint ids are indices into one growing
 * vector, so an id stays valid as lanes are added. Nothing moves until simulate advances the
 * engine in fixed steps of kStep.
 */
#include "tests/kits/driving/DrivingTestScene.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace drivingtest {

using engine::GameObject;
using engine::Vector3;
namespace math = engine::math;

// Rounds the number of steps up, so the real gap is never wider than `spacing` and both ends get a
// waypoint. From z = 75 to z = 400 at spacing 10, 325 / 10 gives 33 steps and 34 waypoints about
// 9.85 m apart. A lane shorter than `spacing` still gets two points. Each call makes a separate
// chain; joining chains is left to link.
std::vector<int> TestLanes::addLane(const Vector3& from, const Vector3& to, float spacing) {
  const Vector3 d = math::normalized(to - from);
  const float len = glm::length(to - from);
  const int n = std::max(1, static_cast<int>(std::ceil(len / spacing)));
  std::vector<int> ids;
  for (int i = 0; i <= n; ++i) {
    points_.push_back(
        Point{from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)), d, {}});
    ids.push_back(static_cast<int>(points_.size()) - 1);
    if (i > 0) link(ids[static_cast<size_t>(i) - 1], ids.back());
  }
  return ids;
}

// Adds a one-way step. The order of the calls fixes the way numbers that next() takes. With the
// default junction of -1 nothing is recorded, and junctionBetween later answers -1 for that step.
void TestLanes::link(int from, int to, int junction) {
  points_[static_cast<size_t>(from)].next.push_back(to);
  if (junction >= 0) junctions_[{from, to}] = junction;
}

int TestLanes::wayCount(int w) const {
  return static_cast<int>(points_[static_cast<size_t>(w)].next.size());
}

// A way outside the list gives -1, which includes way 0 at the end of an unlinked lane. The
// waypoint id itself is not checked and must come from addLane.
int TestLanes::next(int w, int way) const {
  const auto& n = points_[static_cast<size_t>(w)].next;
  return way >= 0 && way < static_cast<int>(n.size()) ? n[static_cast<size_t>(way)] : -1;
}

// The key is the ordered pair, so a junction recorded for a step is not found when asked for in
// the opposite direction.
int TestLanes::junctionBetween(int from, int to) const {
  auto it = junctions_.find({from, to});
  return it == junctions_.end() ? -1 : it->second;
}

int TestLanes::nearest(const Vector3& position, const Vector3& heading) const {
  int best = -1;
  float bestD = 1e30f;
  for (size_t i = 0; i < points_.size(); ++i) {
    // Skips waypoints whose lane runs across or against the heading, so the closest point of an
    // oncoming lane cannot win. If no waypoint qualifies the result stays -1; on equal distances
    // the lower id is kept.
    if (glm::dot(points_[i].d, heading) <= 0) continue;
    const float d = math::distance(points_[i].p, position);
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

Vector3 TestVehicle::position() const {
  return root->transform().position();
}

DrivingScene::DrivingScene() {
  engine.addService<engine::PhysicsWorld>();
  engine.addService<engine::AudioMixer>();
  engine.addService<driving::ControlFlags>();
  engine.addService<driving::TrafficSystem>();
}

void DrivingScene::addGround(float size) {
  GameObject* g = GameObject::create("Ground");
  // The box is 1 m thick, so its centre at -0.5 puts the top surface at y = 0, the level other
  // heights in these scenes are counted from.
  g->transform().setPosition({0, -0.5f, 0});
  g->addComponent<engine::BoxCollider>()->setSize({size, 1, size});
}

GameObject* DrivingScene::addWall(const Vector3& centre, const Vector3& size) {
  GameObject* g = GameObject::create("Wall");
  g->transform().setPosition(centre);
  g->addComponent<engine::BoxCollider>()->setSize(size);
  return g;
}

GameObject* DrivingScene::addPlayer(const Vector3& position) {
  GameObject* p = GameObject::create("Player");
  p->setTag("Player");
  p->transform().setPosition(position);
  auto* box = p->addComponent<engine::BoxCollider>();
  box->setSize({0.6f, 1.8f, 0.6f});
  // Half of the 1.8 m height, so the box runs from 0 to 1.8 above `position` and the given point
  // is where the feet stand.
  box->setCenter({0, 0.9f, 0});
  p->addComponent<engine::Rigidbody>()->setIsKinematic(true);
  traffic().setPlayer(p);
  return p;
}

// Every call replaces the traffic system's lanes with a new, empty graph. The caller shares
// ownership and can go on adding lanes and links to it after it has been handed over.
std::shared_ptr<TestLanes> DrivingScene::useLanes() {
  auto lanes = std::make_shared<TestLanes>();
  traffic().setLanes(lanes);
  return lanes;
}

namespace {

engine::WheelCollider* addWheel(GameObject& root, const Vector3& at) {
  GameObject* w = GameObject::create("Wheel");
  w->transform().setParent(&root.transform(), false);
  w->transform().setLocalPosition(at);
  auto* wheel = w->addComponent<engine::WheelCollider>([](engine::WheelCollider& c) {
    c.radius = 0.35f;
    c.suspensionDistance = 0.25f;
  });
  return wheel;
}

}  // namespace

TestVehicle DrivingScene::addCar(const Vector3& position, float yaw,
                                 driving::TrafficStatus status) {
  TestVehicle v;
  v.root = GameObject::create("Car");
  v.root->setTag("Vehicle");
  // With the wheels mounted at -0.2, the mounts start 0.55 m above the ground. That is less than
  // radius plus suspension, 0.35 + 0.25 = 0.6, so the car begins on its tyres instead of dropping
  // onto them.
  v.root->transform().setPositionAndRotation(position + Vector3{0, 0.75f, 0},
                                             math::euler(0, yaw, 0));
  auto* box = v.root->addComponent<engine::BoxCollider>();
  box->setSize({1.8f, 0.8f, 4.2f});
  box->setCenter({0, 0.1f, 0});
  v.body = v.root->addComponent<engine::Rigidbody>();
  v.body->setMass(1200);
  v.body->setCenterOfMass({0, -0.3f, 0});
  // Front pair first, then the rear pair. The setup below relies on this order: indices 0 and 1
  // steer, 2 and 3 drive and take the handbrake.
  const Vector3 corners[] = {
      {-0.8f, -0.2f, 1.35f}, {0.8f, -0.2f, 1.35f}, {-0.8f, -0.2f, -1.35f}, {0.8f, -0.2f, -1.35f}};
  std::vector<engine::WheelCollider*> wheels;
  // The colliders have to exist before CarPhysics is added, because its setup callback stores
  // pointers to them.
  for (const Vector3& c : corners) wheels.push_back(addWheel(*v.root, c));
  auto* car = v.root->addComponent<driving::CarPhysics>([&](driving::CarPhysics& p) {
    for (size_t i = 0; i < 4; ++i) {
      driving::VehicleWheel w;
      w.collider = wheels[i];
      w.steer = i < 2;
      w.drive = i >= 2;
      w.handbrake = i >= 2;
      p.wheels.push_back(w);
    }
  });
  v.physics = car;
  v.root->addComponent<driving::VehicleStatus>()->status = status;
  v.ai = v.root->addComponent<driving::TrafficAI>();
  return v;
}

TestVehicle DrivingScene::addBike(const Vector3& position, float yaw,
                                  driving::TrafficStatus status) {
  TestVehicle v;
  v.root = GameObject::create("Bike");
  v.root->setTag("Vehicle");
  // Same reasoning as for the car: the mounts start at 0.7 - 0.2 = 0.5 m, within the 0.6 m that
  // wheel and suspension span. The centre of mass, also 0.2 below the root, is then 0.5 m up,
  // which is the value the wheels use as their force point distance.
  v.root->transform().setPositionAndRotation(position + Vector3{0, 0.7f, 0},
                                             math::euler(0, yaw, 0));
  auto* box = v.root->addComponent<engine::BoxCollider>();
  box->setSize({0.5f, 0.7f, 1.9f});
  box->setCenter({0, 0.15f, 0});
  v.body = v.root->addComponent<engine::Rigidbody>();
  v.body->setMass(250);
  v.body->setCenterOfMass({0, -0.2f, 0});
  engine::WheelCollider* front = addWheel(*v.root, {0, -0.2f, 0.75f});
  engine::WheelCollider* rear = addWheel(*v.root, {0, -0.2f, -0.75f});
  // The tyres pull at the height of the centre of mass: the turn does not roll the bike over.
  front->forceAppPointDistance = rear->forceAppPointDistance = 0.5f;
  GameObject* lean = GameObject::create("LeanModel");
  lean->transform().setParent(&v.root->transform(), false);
  auto* bike = v.root->addComponent<driving::BikePhysics>([&](driving::BikePhysics& p) {
    driving::VehicleWheel f;
    f.collider = front;
    f.steer = true;
    driving::VehicleWheel r;
    r.collider = rear;
    r.drive = true;
    r.handbrake = true;
    p.wheels = {f, r};
    p.leanModel = lean;
    p.brakeTorque = 900;
    p.highSpeedSteerAngle = 5;
    p.drivetrain.finalDrive = 2.6f;
    p.drivetrain.torqueCurve.points = {{800, 50}, {4000, 80}, {7000, 60}};
  });
  v.physics = bike;
  v.root->addComponent<driving::VehicleStatus>()->status = status;
  v.ai = v.root->addComponent<driving::TrafficAI>();
  return v;
}

void DrivingScene::simulate(float seconds) {
  // Rounds to the nearest step, since 0.02 has no exact float form and truncating a quotient just
  // under a whole number would lose a step. 8 seconds become 400 steps.
  const int steps = static_cast<int>(std::lround(seconds / kStep));
  for (int i = 0; i < steps; ++i) engine.step(kStep);
}

}  // namespace drivingtest
