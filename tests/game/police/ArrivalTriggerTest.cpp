// A place a vehicle the player drives pulls up at: the wired calls run once such a vehicle
// has stood inside a moment, not for a vehicle passing through, one somebody else drives, or
// another vehicle than the one named; once means once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/missions/ArrivalTrigger.h"
#include "kits/driving/VehicleStatus.h"

namespace {

using driving::TrafficStatus;
using engine::GameObject;
using engine::Vector3;

// Counts the calls a scene wires to it.
class ArrivalProbe : public engine::Component {
 public:
  void Arrived() { ++count; }
  int count = 0;
};
SKYWAY_REGISTER(ArrivalProbe).method("Arrived", &ArrivalProbe::Arrived);

class ArrivalTriggerTest : public ::testing::Test {
 protected:
  ArrivalTriggerTest() {
    engine.addService<engine::PhysicsWorld>();
    probe = GameObject::create("Probe")->addComponent<ArrivalProbe>();
    GameObject* place = GameObject::create("DropPoint");
    place->transform().setPosition({0, 0.5f, 0});
    place->addComponent<engine::SphereCollider>([](engine::SphereCollider& c) {
      c.setIsTrigger(true);
      c.setRadius(4);
    });
    trigger = place->addComponent<ArrivalTrigger>([&](ArrivalTrigger& t) {
      engine::PersistentCall call;
      call.target.reset(probe);
      call.methodName = "Arrived";
      t.onArrive.push_back(call);
    });
  }

  // A car-sized body floating (no gravity) at `x`, moving along +x at `speed`, with its
  // collider on a child as vehicles carry them.
  GameObject* vehicle(const char* name, float x, float speed, TrafficStatus status) {
    GameObject* v = GameObject::create(name);
    v->setTag("Vehicle");
    v->transform().setPosition({x, 0.5f, 0});
    auto* body = v->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) {
      b.setUseGravity(false);
      b.setMass(1000);
    });
    v->addComponent<driving::VehicleStatus>([&](driving::VehicleStatus& s) { s.status = status; });
    GameObject* shell = GameObject::create("Body");
    shell->transform().setParent(&v->transform(), false);
    shell->addComponent<engine::BoxCollider>([](engine::BoxCollider& c) {
      c.setSize({1.8f, 1.2f, 4.2f});
    });
    engine.step(kStep);
    body->setVelocity({speed, 0, 0});
    return v;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) engine.step(kStep);
  }
  void brake(GameObject* v) { v->getComponent<engine::Rigidbody>()->setVelocity({0, 0, 0}); }

  static constexpr float kStep = 0.02f;
  engine::Engine engine;
  ArrivalProbe* probe = nullptr;
  ArrivalTrigger* trigger = nullptr;
};

TEST_F(ArrivalTriggerTest, FiresOnceThePlayersVehicleStandsInside) {
  GameObject* car = vehicle("Car", -8, 6, TrafficStatus::PlayerDriven);
  run(1.2f);  // well inside by now, still rolling at 6 m/s
  EXPECT_EQ(probe->count, 0) << "rolling through is not arriving";
  brake(car);
  run(0.1f);
  EXPECT_EQ(probe->count, 0) << "it stands a moment first";
  run(0.3f);
  EXPECT_EQ(probe->count, 1);
  EXPECT_TRUE(trigger->arrived());
  run(1.0f);
  EXPECT_EQ(probe->count, 1) << "standing on does not fire again";
}

TEST_F(ArrivalTriggerTest, WhoDrivesAndWhichVehicleCount) {
  struct Case {
    const char* what;
    TrafficStatus status;
    bool named;       // the trigger names this vehicle
    bool otherNamed;  // the trigger names another vehicle
    int expected;
  } cases[] = {
      {"the player's vehicle", TrafficStatus::PlayerDriven, false, false, 1},
      {"an AI-driven one", TrafficStatus::AIDriven, false, false, 0},
      {"an empty one", TrafficStatus::EmptyEngineOff, false, false, 0},
      {"the police", TrafficStatus::PoliceCar, false, false, 0},
      {"the vehicle it names", TrafficStatus::PlayerDriven, true, false, 1},
      {"another than it names", TrafficStatus::PlayerDriven, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probe->count = 0;
    // Parked inside first, then named, then handed to its driver.
    GameObject* v = vehicle("Standing", 0, 0, TrafficStatus::EmptyEngineOff);
    GameObject* other = GameObject::create("Other");
    if (c.named) trigger->vehicle.reset(v);
    if (c.otherNamed) trigger->vehicle.reset(other);
    run(0.2f);
    EXPECT_EQ(probe->count, 0) << "nobody drives it yet";
    v->getComponent<driving::VehicleStatus>()->status = c.status;
    run(0.5f);
    EXPECT_EQ(probe->count, c.expected);
    engine::Object::destroyImmediate(v);
    engine::Object::destroyImmediate(other);
    run(0.1f);
    // A fresh trigger state for the next case.
    engine::Object::destroyImmediate(trigger);
    trigger = GameObject::find("DropPoint")->addComponent<ArrivalTrigger>([&](ArrivalTrigger& t) {
      engine::PersistentCall call;
      call.target.reset(probe);
      call.methodName = "Arrived";
      t.onArrive.push_back(call);
    });
  }
}

TEST_F(ArrivalTriggerTest, WithoutAStopSpeedItFiresOnEntryAtAnySpeed) {
  trigger->stopSpeed = 0;
  vehicle("Car", -8, 12, TrafficStatus::PlayerDriven);
  run(0.5f);
  EXPECT_EQ(probe->count, 1);
}

TEST_F(ArrivalTriggerTest, ARepeatableTriggerFiresOncePerVisit) {
  trigger->once = false;
  trigger->stopSpeed = 0;
  GameObject* car = vehicle("Car", -8, 10, TrafficStatus::PlayerDriven);
  run(2.0f);  // in and out the far side
  EXPECT_EQ(probe->count, 1) << "one pass is one visit, however many steps inside";
  car->getComponent<engine::Rigidbody>()->setVelocity({-10, 0, 0});
  run(2.0f);  // back through
  EXPECT_EQ(probe->count, 2);
  EXPECT_EQ(trigger->arrivals(), 2);
}

}  // namespace
