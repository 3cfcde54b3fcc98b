#pragma once
// The player, a vehicle switchboard and the scene registry on a real engine, with the player's
// animation held still so a test sets the normalised time each frame.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/AIContoller.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/HelicopterController.h"
#include "kits/driving/BikePhysics.h"
#include "kits/driving/CarPhysics.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehicleFollowCamera.h"
#include "kits/shooter/ThirdPersonCamera.h"

namespace vehicles_test {

constexpr float kFrame = 0.02f;

enum class Kind { Car, Tank, Heli, Bike };

struct Vehicle {
  engine::GameObject* root = nullptr;
  engine::GameObject* handle = nullptr;
  engine::GameObject* door = nullptr;
  engine::GameObject* seat = nullptr;
  engine::Collider* handleCollider = nullptr;
  CarComponents* car = nullptr;
  BikeComponents* bike = nullptr;
  TarnHeli::HelicopterController* heli = nullptr;
  driving::TrafficAI* ai = nullptr;
};

class VehicleScene : public ::testing::Test {
 protected:
  VehicleScene();
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }

  Vehicle addVehicle(Kind kind, const engine::Vector3& at = {5, 0, 0});
  // One frame with the player's current animation state at normalised time t.
  void frame(float t);
  // Frames at time t until `done` holds (at most `limit` frames); false when it never did.
  template <class F>
  bool until(float t, F&& done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame(t);
    }
    return done();
  }
  float param(const char* name) { return anim->getFloat(name); }
  float doorYaw(const Vehicle& v) const;
  std::string state() { return anim->getCurrentAnimatorStateInfo(0).name; }
  driving::ControlFlags& controls() { return engine.service<driving::ControlFlags>(); }
  void holdF(bool held);

  engine::Engine engine;
  engine::InputSystem* input = nullptr;
  engine::GameObject* player = nullptr;
  DriveVehicle* drive = nullptr;
  engine::Animator* anim = nullptr;
  engine::Rigidbody* playerBody = nullptr;
  engine::CapsuleCollider* playerCollider = nullptr;
  shooter::ThirdPersonCamera* playerCamera = nullptr;
  driving::VehicleFollowCamera* vehicleCamera = nullptr;
  AIContoller* registry = nullptr;
};

}  // namespace vehicles_test
