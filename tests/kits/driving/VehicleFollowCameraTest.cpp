/*
 * Places a follow camera behind a bare target object and checks where it sits and looks after the
 * engine has stepped. The shared fixture gives the camera its target at creation, and a test then
 * turns the target, adds views or puts a wall in the way before stepping. The per-mode framing is
 * checked without any stepping, by comparing the mode's distance and height with the camera's own
 * settings.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "kits/driving/VehicleFollowCamera.h"
#include "tests/kits/driving/DrivingTestScene.h"

namespace {

using driving::CameraMode;
using driving::VehicleFollowCamera;
using engine::Vector3;
namespace math = engine::math;

class FollowCameraTest : public drivingtest::DrivingScene {
 protected:
  void SetUp() override {
    target = engine::GameObject::create("Target");
    target->transform().setPosition({10, 0, 20});
    cam = engine::GameObject::create("Camera")->addComponent<VehicleFollowCamera>(
        [&](VehicleFollowCamera& c) { c.target = target; });
  }
  engine::GameObject* target = nullptr;
  VehicleFollowCamera* cam = nullptr;
};

TEST_F(FollowCameraTest, SitsBehindAndAboveLookingDownAtTheTarget) {
  engine.step(0.02f);
  // The pivot is the point the camera circles: the target's position raised by `height`. The
  // camera's distance is measured from here and not from the target itself.
  const Vector3 pivot = target->transform().position() + Vector3{0, cam->height, 0};
  const Vector3 p = cam->transform().position();
  EXPECT_NEAR(math::distance(p, pivot), cam->distance, 1e-3f);
  EXPECT_LT(p.z, pivot.z);  // behind a target facing +z
  EXPECT_NEAR(p.x, pivot.x, 1e-3f);
  // Looking down at the pivot by the angle.
  const Vector3 look = cam->transform().forward();
  EXPECT_NEAR(std::asin(-look.y) * math::kRad2Deg, cam->angle, 0.1f);
}

TEST_F(FollowCameraTest, SwingsRoundBehindATurnedTargetAndStaysLevelWhenItRolls) {
  engine.step(0.02f);
  target->transform().setRotation(math::euler(0, 90, 40));  // facing +x, rolled over
  for (int i = 0; i < 200; ++i) engine.step(0.02f);
  const Vector3 p = cam->transform().position();
  // Fully swung round, the camera is distance * cos(angle) behind the target on the ground plane.
  // Asking for 0.9 of that after 200 steps leaves room for a turn that is still easing in.
  EXPECT_LT(p.x, target->transform().position().x -
                     0.9f * cam->distance * std::cos(cam->angle * math::kDeg2Rad));
  EXPECT_NEAR(cam->transform().right().y, 0.0f, 1e-3f);  // no roll in the view
}

TEST_F(FollowCameraTest, LooksAlongTheWorldForwardWhenTheTargetPointsStraightUp) {
  // Pitched up by 90 degrees, the target's forward has no horizontal part to take a heading from.
  // The camera is then expected to use world +z, which puts it at a smaller z than the target.
  target->transform().setRotation(math::euler(-90, 0, 0));
  engine.step(0.02f);
  EXPECT_LT(cam->transform().position().z, target->transform().position().z);
  EXPECT_GT(cam->transform().forward().z, 0.5f);
}

// The scales are relative to the camera's own distance and height, so the cases hold if those
// defaults change.
struct ModeCase {
  CameraMode mode;
  float distanceScale;
  float heightScale;
};

class CameraModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CameraModeTest, EachModeFramesItsVehicle) {
  // This fixture has no engine of its own, so one must exist before the game object is created.
  engine::Engine e;
  auto* c = engine::GameObject::create("Camera")->addComponent<VehicleFollowCamera>();
  c->mode = GetParam().mode;
  EXPECT_NEAR(c->modeDistance(), c->distance * GetParam().distanceScale, 1e-4f);
  EXPECT_NEAR(c->modeHeight(), c->height * GetParam().heightScale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraModeTest,
                         ::testing::Values(ModeCase{CameraMode::car, 1, 1},
                                           ModeCase{CameraMode::bike, 0.85f, 1},
                                           ModeCase{CameraMode::tank, 1.3f, 1.6f},
                                           ModeCase{CameraMode::helicopter, 2, 2.5f}));

TEST_F(FollowCameraTest, FixedViewsInTurnThenBackToTrailing) {
  engine::GameObject* bonnet = engine::GameObject::create("Bonnet");
  bonnet->transform().setPosition({10, 1.2f, 21});
  // One usable view followed by an empty slot. currentView is an index into this list, and -1
  // stands for the trailing camera.
  cam->cameraViews = {bonnet, engine::Ref<engine::GameObject>{}};
  cam->nextView();
  EXPECT_EQ(cam->currentView, 0);
  engine.step(0.02f);
  EXPECT_LT(math::distance(cam->transform().position(), bonnet->transform().position()), 1e-4f);
  cam->nextView();  // the empty slot is skipped
  // From view 0 the search passes the empty slot 1, reaches the end of the list and returns to
  // trailing. With the list cleared, nextView has to stay at -1 as well.
  EXPECT_EQ(cam->currentView, -1);
  cam->cameraViews.clear();
  cam->nextView();
  EXPECT_EQ(cam->currentView, -1);
}

TEST_F(FollowCameraTest, AWallBehindPullsTheCameraIn) {
  // At 0.5 m thick the wall spans z = 16.75 to 17.25. The last check therefore requires the camera
  // to be on the target's side of the near face, not merely closer than before.
  addWall({10, 2, 17}, {10, 6, 0.5f});  // 3 m behind the target
  engine.step(0.02f);
  const float reach = math::distance(cam->transform().position(),
                                     target->transform().position() + Vector3{0, cam->height, 0});
  EXPECT_LT(reach, 3.0f);
  EXPECT_GT(cam->transform().position().z, 17.25f);
}

}  // namespace
