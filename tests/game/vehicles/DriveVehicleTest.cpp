#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/game/vehicles/VehiclesTestScene.h"

namespace {

using engine::Vector3;
using vehicles_test::Kind;
using vehicles_test::Vehicle;
using vehicles_test::VehicleScene;
namespace math = engine::math;

class DriveVehicleTest : public VehicleScene {
 protected:
  // Asks to get in while standing in the vehicle's handle trigger, as the physics step does.
  void select(const Vehicle& v) {
    holdF(true);
    engine.step(vehicles_test::kFrame);  // the key reads as held from the next frame
    drive->onTriggerStay(*v.handleCollider);
    holdF(false);
  }
  // Walks the player to the handle: the Idle state until the door starts to open.
  void walkToHandle() {
    ASSERT_TRUE(until(0, [&] { return drive->playerCarStatus != PlayerCarStatus::Idle; }));
  }
  float distanceTo(const engine::GameObject* g) const {
    return math::distance(player->transform().position(), g->transform().position());
  }
};

TEST_F(DriveVehicleTest, TheCarSequenceStateByState) {
  Vehicle v = addVehicle(Kind::Car);
  v.car->DestroyedAfterUSe = true;
  select(v);
  ASSERT_TRUE(drive->gettingOnCar);
  EXPECT_FALSE(drive->gettingOnBike || drive->gettingOnHeli || drive->gettingOnTank);
  EXPECT_EQ(drive->handleTrigger.get(), v.handle);
  EXPECT_EQ(drive->m_TrafficAI.get(), v.ai);

  // Idle: parented to the seat, switched off, walking at 3 units a second to the handle.
  const Vector3 start = player->transform().position();
  frame(0);
  EXPECT_EQ(player->transform().parent(), &v.seat->transform());
  EXPECT_TRUE(playerBody->isKinematic());
  EXPECT_FALSE(playerCollider->enabled());
  EXPECT_NEAR(math::distance(player->transform().position(), start), 3 * vehicles_test::kFrame,
              1e-4f);
  walkToHandle();
  EXPECT_LT(distanceTo(v.handle), 1e-5f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::OpenDoor);
  EXPECT_EQ(param("CarStatus"), 1.0f);
  EXPECT_TRUE(anim->getBool("DriveCar"));
  EXPECT_EQ(state(), "Drive Car");

  // OpenDoor: the door swings only once t is past 0.6, 45 degrees in 0.15 s.
  frame(0.6f);
  EXPECT_NEAR(doorYaw(v), 0.0f, 1e-3f);
  frame(0.61f);
  EXPECT_NEAR(doorYaw(v), 6.0f, 1e-2f);
  for (int i = 0; i < 6; ++i) frame(0.7f);
  EXPECT_NEAR(doorYaw(v), 42.0f, 1e-2f);
  frame(0.7f);
  EXPECT_NEAR(doorYaw(v), 45.0f, 1e-2f);
  // t = 1 leaves before any swing.
  frame(1.0f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::inCar);
  EXPECT_EQ(param("CarStatus"), 2.0f);
  EXPECT_EQ(anim->getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);  // restarted

  // inCar: the driver is thrown out; up to t = 0.3 the player settles, past it walks to the seat.
  const Vector3 atHandle = player->transform().position();
  frame(0.3f);
  EXPECT_FALSE(v.car->driving);
  EXPECT_LT(math::distance(player->transform().position(), atHandle), 1e-5f);
  frame(0.31f);
  EXPECT_GT(math::distance(player->transform().position(), atHandle), 0.05f);
  ASSERT_TRUE(until(0.5f, [&] { return distanceTo(v.seat) < 1e-5f; }));
  frame(1.0f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::RollDoor);
  EXPECT_EQ(param("CarStatus"), 3.0f);

  // RollDoor: the door shuts at 250 degrees a second once t is past 0.5.
  frame(0.5f);
  EXPECT_NEAR(doorYaw(v), 45.0f, 1e-2f);
  frame(0.51f);
  EXPECT_NEAR(doorYaw(v), 40.0f, 1e-2f);
  ASSERT_TRUE(until(0.8f, [&] { return std::fabs(doorYaw(v)) < 1e-3f; }));
  frame(1.0f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
  EXPECT_EQ(param("CarStatus"), 4.0f);

  // Sit: the vehicle camera takes over, framed by the switchboard; the player drives.
  frame(0.5f);
  EXPECT_FALSE(playerCamera->enabled());
  EXPECT_TRUE(vehicleCamera->enabled());
  EXPECT_EQ(vehicleCamera->target.get(), v.root);
  EXPECT_EQ(vehicleCamera->mode, driving::CameraMode::car);
  EXPECT_EQ(vehicleCamera->distance, 7.0f);
  EXPECT_EQ(vehicleCamera->angle, 15.0f);
  EXPECT_EQ(v.ai->status(), driving::TrafficStatus::PlayerDriven);
  frame(1.0f);  // no wish to leave
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
  holdF(true);
  frame(0.99f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
  frame(1.0f);
  holdF(false);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::OutCar);
  EXPECT_EQ(param("CarStatus"), 5.0f);
  EXPECT_EQ(v.ai->status(), driving::TrafficStatus::EmptyEngineOn);

  // OutCar: the door opens after 0.1, the player walks out after 0.3.
  const Vector3 seated = player->transform().position();
  frame(0.1f);
  EXPECT_NEAR(doorYaw(v), 0.0f, 1e-3f);
  frame(0.11f);
  EXPECT_NEAR(doorYaw(v), 5.0f, 1e-2f);
  EXPECT_LT(math::distance(player->transform().position(), seated), 1e-5f);
  frame(0.31f);
  EXPECT_GT(math::distance(player->transform().position(), seated), 0.05f);
  frame(1.0f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::CloseDoor);
  EXPECT_EQ(param("CarStatus"), 6.0f);

  // CloseDoor: the cameras go back at once; the door shuts and the car is handed back only
  // strictly after 0.2 and up to 0.5 inclusive.
  frame(0.2f);
  EXPECT_TRUE(playerCamera->enabled());
  EXPECT_FALSE(vehicleCamera->enabled());
  EXPECT_FALSE(v.car->isDestroyed);
  EXPECT_TRUE(anim->getBool("DriveCar"));
  frame(0.21f);
  EXPECT_TRUE(v.car->isDestroyed);
  EXPECT_FALSE(anim->getBool("DriveCar"));
  frame(0.5f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::CloseDoor);
  player->transform().setRotation(math::euler(10, 75, 5));
  frame(0.51f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Idle);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_EQ(player->transform().parent(), nullptr);
  EXPECT_FALSE(playerBody->isKinematic());
  EXPECT_TRUE(playerCollider->enabled());
  // Upright, keeping its yaw.
  EXPECT_NEAR(player->transform().up().y, 1.0f, 1e-4f);
  EXPECT_NEAR(player->transform().eulerAngles().y, 75.0f, 0.5f);
}

TEST_F(DriveVehicleTest, TheHelicopterIsChosenOverItsCarSwitchboardAndSwingsItsDoorWide) {
  Vehicle v = addVehicle(Kind::Heli);
  ASSERT_NE(v.car, nullptr);
  select(v);
  EXPECT_TRUE(drive->gettingOnHeli);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_EQ(drive->HeliController.get(), v.heli);
  walkToHandle();
  EXPECT_EQ(param("HeliStatus"), 1.0f);
  EXPECT_EQ(state(), "Drive Heli");
  // 150 degrees at 300 a second: half a second.
  ASSERT_TRUE(until(
      0.7f, [&] { return std::fabs(doorYaw(v) - 150.0f) < 1e-2f; }, 30));
  frame(1.0f);
  frame(1.0f);  // inCar straight through
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::RollDoor);
  frame(0.6f);  // shuts at 500 a second
  EXPECT_NEAR(doorYaw(v), 140.0f, 1e-2f);
  frame(1.0f);
  EXPECT_FALSE(v.heli->activeControl);
  frame(0.5f);
  EXPECT_TRUE(v.heli->activeControl);
  EXPECT_EQ(vehicleCamera->mode, driving::CameraMode::helicopter);
  holdF(true);
  frame(1.0f);
  holdF(false);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::OutCar);
  frame(1.0f);
  frame(0.3f);
  EXPECT_FALSE(v.heli->activeControl);
  frame(0.6f);
  EXPECT_FALSE(drive->gettingOnHeli);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Idle);
}

TEST_F(DriveVehicleTest, TheBikeSequenceStateByState) {
  Vehicle v = addVehicle(Kind::Bike);
  engine::GameObject* rider = engine::GameObject::create("Rider");
  v.bike->driver = rider;
  select(v);
  ASSERT_TRUE(drive->gettingOnBike);
  ASSERT_TRUE(until(0, [&] { return drive->playerBikeStatus != PlayerBikeStatus::Idle; }));
  EXPECT_EQ(param("BikeStatus"), 1.0f);
  EXPECT_EQ(state(), "Drive Bike");
  // GettingOn: the rider is thrown off once; the player walks to the seat only past 0.4.
  const Vector3 atHandle = player->transform().position();
  frame(0.4f);
  EXPECT_FALSE(v.bike->driving);
  EXPECT_LT(math::distance(player->transform().position(), atHandle), 1e-5f);
  frame(0.41f);
  EXPECT_GT(math::distance(player->transform().position(), atHandle), 0.05f);
  frame(1.0f);
  EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::Sit);
  EXPECT_EQ(param("BikeStatus"), 2.0f);
  frame(0.5f);
  EXPECT_TRUE(vehicleCamera->enabled());
  EXPECT_EQ(vehicleCamera->mode, driving::CameraMode::car);  // bikes are framed as cars
  EXPECT_EQ(v.ai->status(), driving::TrafficStatus::PlayerDriven);
  holdF(true);
  frame(1.0f);
  holdF(false);
  EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::GettingOff);
  EXPECT_EQ(v.ai->status(), driving::TrafficStatus::EmptyEngineOn);
  // GettingOff: walks back to the handle within (0.4, 0.8], leaves strictly after 0.8.
  const Vector3 seated = player->transform().position();
  frame(0.4f);
  EXPECT_FALSE(vehicleCamera->enabled());
  EXPECT_LT(math::distance(player->transform().position(), seated), 1e-5f);
  EXPECT_TRUE(anim->getBool("DriveBike"));
  frame(0.41f);
  EXPECT_FALSE(anim->getBool("DriveBike"));
  frame(0.8f);
  EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::GettingOff);
  frame(0.81f);
  EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::Idle);
  EXPECT_FALSE(drive->gettingOnBike);
  EXPECT_TRUE(playerCollider->enabled());
}

TEST_F(DriveVehicleTest, WithoutTheEntryRequestTheButtonShowsAndNothingElse) {
  Vehicle v = addVehicle(Kind::Car);
  drive->onTriggerStay(*v.handleCollider);
  EXPECT_FALSE(drive->inSequence());
  frame(0);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Idle);
  EXPECT_EQ(player->transform().parent(), nullptr);
}

TEST_F(DriveVehicleTest, AHandleTriggerOfNoKnownVehicleSelectsNothing) {
  engine::GameObject* post = engine::GameObject::create("Post");
  auto* trigger = post->addComponent<engine::BoxCollider>();
  trigger->setIsTrigger(true);
  post->setTag("HandleTrigger");
  holdF(true);
  engine.step(vehicles_test::kFrame);
  drive->onTriggerStay(*trigger);
  EXPECT_FALSE(drive->inSequence());
}

TEST_F(DriveVehicleTest, ExitsFromTheSequenceSwitchingTheColliderOffAreIgnored) {
  Vehicle v = addVehicle(Kind::Car);
  select(v);
  frame(0);
  ASSERT_TRUE(drive->inSequence());
  drive->onTriggerExit(*v.handleCollider);  // the collider went off: not a walk away
  EXPECT_TRUE(drive->inSequence());
  // A second vehicle's handle nearby changes nothing while the sequence runs.
  Vehicle other = addVehicle(Kind::Bike, {-5, 0, 0});
  holdF(true);
  frame(0);
  drive->onTriggerStay(*other.handleCollider);
  holdF(false);
  EXPECT_TRUE(drive->gettingOnCar);
  EXPECT_FALSE(drive->gettingOnBike);
}

TEST_F(DriveVehicleTest, InTouchModeGetOutIsIgnoredWithinThreeSecondsOfGetIn) {
  controls().controlMode = driving::ControlMode::touch;
  Vehicle v = addVehicle(Kind::Car);
  ASSERT_TRUE(controls().pressGetIn(engine::Time::time()));
  drive->onTriggerStay(*v.handleCollider);
  ASSERT_TRUE(drive->gettingOnCar);
  walkToHandle();
  for (float t : {1.0f, 1.0f, 1.0f}) frame(t);  // to Sit
  ASSERT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
  const float pressed = engine::Time::time();
  EXPECT_FALSE(controls().pressGetOut(pressed));  // well within 3 s of the get-in press
  frame(1.0f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
  // Three seconds on the get-out press is taken and the player climbs out.
  ASSERT_TRUE(until(1.0f, [&] { return engine::Time::time() > 3.5f; }));
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
  EXPECT_TRUE(controls().pressGetOut(engine::Time::time()));
  frame(1.0f);
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::OutCar);
}

TEST_F(DriveVehicleTest, ThePlayerStartsOnlyOnceBothPositionAndRotationHaveArrived) {
  Vehicle v = addVehicle(Kind::Car, {1.4f, 0, -0.4f});  // the handle right at the player
  select(v);
  frame(0);
  // There already, but facing 60 degrees off: turning at 250 a second takes a few frames.
  EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Idle);
  walkToHandle();
  EXPECT_GT(std::fabs(glm::dot(player->transform().rotation(), v.handle->transform().rotation())),
            0.999999f);
}

}  // namespace
