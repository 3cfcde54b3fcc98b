/*
 * Builds the scene shared by the vehicle tests: the engine services, the two cameras, the
 * registry, a player who can drive, and vehicles of each kind on request. Nothing depends on
 * falling or on running animations: the player has no gravity, vehicles are kinematic, and the
 * animator stands still until a test sets its time. A test adds a vehicle, holds the key, and then
 * calls frame() with a normalised time, which places the current clip there before the engine
 * steps. That lets it check what happens at an exact point of getting in or out.
 */
#include "tests/game/vehicles/VehiclesTestScene.h"

#include <cmath>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorService.h"
#include "engine/anim/TweenService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "kits/driving/TrafficSystem.h"

namespace vehicles_test {

using engine::GameObject;
using engine::Vector3;
namespace math = engine::math;

namespace {

// The drive states as one clip each; the test sets their normalised time.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "CarStatus", "type": "float"}, {"name": "HeliStatus", "type": "float"},
    {"name": "BikeStatus", "type": "float"}, {"name": "DriveCar", "type": "bool"},
    {"name": "DriveHeli", "type": "bool"}, {"name": "DriveBike", "type": "bool"}
  ],
  "layers": [ {
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "Drive Car", "length": 1.0},
      {"name": "Drive Heli", "length": 1.0},
      {"name": "Drive Bike", "length": 1.0}
    ],
    "transitions": []
  } ]
})";

// The parent is set without keeping the world position, and the local position and yaw are then
// given outright, so the child lands at the same place on a vehicle wherever that vehicle stands.
GameObject* child(GameObject& parent, const char* name, const Vector3& local, float yaw = 0) {
  GameObject* g = GameObject::create(name);
  g->transform().setParent(&parent.transform(), false);
  g->transform().setLocalPosition(local);
  g->transform().setLocalRotation(math::euler(0, yaw, 0));
  return g;
}

}  // namespace

// The services come first, since the components added afterwards work with them.
VehicleScene::VehicleScene() {
  engine.addService<engine::PhysicsWorld>();
  engine.addService<engine::AnimatorService>();
  engine.addService<engine::TweenService>();
  engine.addService<engine::AudioMixer>();
  input = &engine.addService<engine::InputSystem>();
  engine.addService<driving::ControlFlags>();
  engine.addService<driving::TrafficSystem>();

  GameObject* cam = GameObject::create("Main Camera");
  playerCamera = cam->addComponent<shooter::ThirdPersonCamera>();
  vehicleCamera = cam->addComponent<driving::VehicleFollowCamera>();
  // Both cameras sit on one object, so only one may be enabled at a time; on foot that is the
  // player's.
  vehicleCamera->setEnabled(false);
  registry = GameObject::create("AIContoller")->addComponent<AIContoller>([&](AIContoller& a) {
    a.playerCamera = playerCamera;
    a.vehicleCamera = vehicleCamera;
  });

  player = GameObject::create("Player");
  player->setTag("Player");
  // The player starts turned by 30 degrees, so being aligned with a vehicle is a visible change.
  player->transform().setRotation(math::euler(0, 30, 0));
  playerBody = player->addComponent<engine::Rigidbody>();
  // There is no ground in this scene, and with gravity the player would fall away between frames.
  playerBody->setUseGravity(false);
  playerCollider = player->addComponent<engine::CapsuleCollider>();
  std::string error;
  auto controller = engine::AnimatorController::fromJson(kController, error);
  // An EXPECT, because the ASSERT forms return from the function and cannot be used in a
  // constructor.
  EXPECT_TRUE(controller) << error;
  anim = player->addComponent<engine::Animator>([&](engine::Animator& a) {
    a.controller = controller;
    a.speed = 0;  // time stands still: the test sets it
  });
  drive = player->addComponent<DriveVehicle>([&](DriveVehicle& d) {
    d.characterComponents.myRigidbody = playerBody;
    d.characterComponents.myCollider = playerCollider;
  });
  // One frame starts the components, so a test finds the scene already running.
  engine.step(kFrame);
}

// The kind decides which fields are filled in: a bike has no car component and no door, and only a
// helicopter has a controller. Fields that do not apply keep their defaults, so tests must use
// those that fit the kind they asked for.
Vehicle VehicleScene::addVehicle(Kind kind, const Vector3& at) {
  Vehicle v;
  v.root = GameObject::create(kind == Kind::Bike ? "Bike" : kind == Kind::Heli ? "Heli" : "Car");
  v.root->setTag("Vehicle");
  v.root->transform().setPosition(at);
  auto* rb = v.root->addComponent<engine::Rigidbody>();
  // Kinematic, so the vehicle stays where it was placed and door and seat positions can be
  // compared closely.
  rb->setIsKinematic(true);
  v.root->addComponent<engine::BoxCollider>()->setSize({2, 1.4f, 4});
  // The handle stands 1.4 to the left, outside the body's half width of 1, and its yaw of 90
  // degrees makes it face the vehicle.
  v.handle = child(*v.root, "HandleTrigger", {-1.4f, 0, 0.4f}, 90);
  v.handle->setTag("HandleTrigger");
  auto* trigger = v.handle->addComponent<engine::BoxCollider>();
  trigger->setIsTrigger(true);
  trigger->setSize({1, 2, 1});
  v.handleCollider = trigger;
  v.seat = child(*v.root, "SitPoint", {-0.4f, 0.3f, 0.2f});
  if (kind == Kind::Bike) {
    v.bike = v.root->addComponent<BikeComponents>([&](BikeComponents& b) {
      b.handleTrigger = v.handle;
      b.sitPoint = v.seat;
    });
    v.root->addComponent<driving::BikePhysics>();
  } else {
    v.door = child(*v.root, "Door", {-0.95f, 0.2f, 0.9f});
    v.car = v.root->addComponent<CarComponents>([&](CarComponents& c) {
      c.handleTrigger = v.handle;
      c.door = v.door;
      c.sitPoint = v.seat;
      // A tank is the same car component with this flag set; the weapon parts are left for the
      // test to add.
      c.isWeaponaryVehicle = kind == Kind::Tank;
      c.cameraViewSetting.distance = 7;
      c.cameraViewSetting.height = 2;
      c.cameraViewSetting.Angle = 15;
    });
    if (kind == Kind::Heli) {
      // The controller sits on a child and not on the root, and starts with its control off, as
      // nobody is flying yet.
      GameObject* body = child(*v.root, "Body", {0, 0, 0});
      v.heli = body->addComponent<TarnHeli::HelicopterController>(
          [](TarnHeli::HelicopterController& h) { h.activeControl = false; });
    } else {
      v.root->addComponent<driving::CarPhysics>();
    }
  }
  // A helicopter gets neither a traffic status nor a traffic driver. For the others the status is
  // in place, empty with the engine off, before the driver component is added.
  if (kind != Kind::Heli) {
    v.root->addComponent<driving::VehicleStatus>()->status = driving::TrafficStatus::EmptyEngineOff;
    v.ai = v.root->addComponent<driving::TrafficAI>();
  }
  return v;
}

// Sets the clip first and steps afterwards, so the components see time t during this very frame.
// With no drive state active it is an ordinary step.
void VehicleScene::frame(float t) {
  const std::string s = state();
  if (!s.empty()) anim->Play(s, 0, t);
  engine.step(kFrame);
}

// The door's turn about the vertical axis in degrees, relative to the vehicle and with its sign,
// so 0 is closed. It needs a vehicle with a door, which a bike is not.
float VehicleScene::doorYaw(const Vehicle& v) const {
  const engine::Quaternion q = v.door->transform().localRotation();
  return math::signedAngle(math::kForward, q * math::kForward, math::kUp);
}

// The key stays down over the following frames until it is released with false, so a test can tell
// a hold from a short press.
void VehicleScene::holdF(bool held) {
  if (held)
    input->keyDown(engine::KeyCode::F);
  else
    input->keyUp(engine::KeyCode::F);
}

}  // namespace vehicles_test
