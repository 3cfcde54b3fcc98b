// The orbit camera: a wall between it and the player pulls it in front of the wall, it backs
// out again once the way is clear, look input turns it, and no input makes it degenerate.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kits/shooter/ThirdPersonCamera.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

namespace math = engine::math;
using engine::Vector3;
using shootertest::simulate;

bool finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class OrbitCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    shootertest::addGround();
    player = shootertest::addPlayer(Vector3{0, 0, 0});
    engine::GameObject* g = engine::GameObject::create("Camera");
    camera = g->addComponent<shooter::ThirdPersonCamera>([&](shooter::ThirdPersonCamera& c) {
      c.target = player.object;
      c.rightOffset = 0;
    });
    simulate(engine, 0.1f);
    camera->setAngles(0, 0);
    engine.step(shootertest::kStep);
  }
  Vector3 pivot() const {
    return player.object->transform().position() + Vector3{0, camera->height, 0};
  }
  Vector3 at() const { return camera->transform().position(); }
  // Nothing but the player itself between its head and the camera.
  bool clearView() const {
    const Vector3 d = at() - pivot();
    return !engine::PhysicsWorld::current()->raycast(
        pivot(), d, glm::length(d), engine::Physics::kDefaultRaycastLayers,
        engine::QueryTriggerInteraction::Ignore, nullptr,
        player.object->getComponent<engine::Rigidbody>());
  }

  shootertest::ShooterEngine engine;
  shootertest::Player player;
  shooter::ThirdPersonCamera* camera = nullptr;
};

TEST_F(OrbitCamera, SitsBehindThePlayerAtItsDistance) {
  EXPECT_NEAR(glm::length(at() - pivot()), camera->distance, 1e-3f);
  EXPECT_LT(at().z, -camera->distance + 1e-3f);
  EXPECT_GT(glm::dot(camera->transform().forward(), Vector3{0, 0, 1}), 0.999f);
}

TEST_F(OrbitCamera, AWallBehindThePlayerPullsTheCameraInFrontOfIt) {
  const float wallZ = -1.5f;  // the wall's near face
  engine::GameObject* wall =
      shootertest::addBox(Vector3{0, 2, wallZ - 0.1f}, Vector3{10, 4, 0.2f}, "Wall");
  engine.step(shootertest::kStep);
  EXPECT_GT(at().z, wallZ + camera->clipRadius - 0.02f);
  EXPECT_LT(camera->currentDistance(), 1.5f);
  // Nothing between the player's head and the camera.
  EXPECT_TRUE(clearView());

  // With the wall gone it backs out to its distance again, not in one jump.
  engine::Object::destroy(wall);
  engine.step(shootertest::kStep);
  engine.step(shootertest::kStep);
  EXPECT_LT(camera->currentDistance(), camera->distance);
  simulate(engine, 1.0f);
  EXPECT_NEAR(camera->currentDistance(), camera->distance, 1e-3f);
}

TEST_F(OrbitCamera, LookAxisTurnsTheView) {
  auto axis = engine::VirtualInput::registerVirtualAxis("Mouse X");
  axis->update(10.0f);
  engine.step(shootertest::kStep);
  EXPECT_NEAR(camera->yaw(), 10.0f * camera->xSensitivity, 0.01f);
  // Still looking at the pivot from its distance.
  EXPECT_NEAR(glm::length(at() - pivot()), camera->distance, 1e-3f);
  engine::VirtualInput::unRegisterVirtualAxis("Mouse X");
}

TEST_F(OrbitCamera, AFingerDraggedAcrossTheScreenTurnsTheView) {
  auto& in = engine::Input::system();
  in.touchBegin(3, engine::Vector2{900, 300});
  engine.step(shootertest::kStep);
  in.touchMove(3, engine::Vector2{950, 280});
  engine.step(shootertest::kStep);
  EXPECT_NEAR(camera->yaw(), 50 * camera->touchSensitivity, 0.01f);
  EXPECT_NEAR(camera->pitch(), 20 * camera->touchSensitivity, 0.01f);  // dragged down: looks down
  in.touchEnd(3);
  engine.step(shootertest::kStep);
  engine.step(shootertest::kStep);
  EXPECT_NEAR(camera->yaw(), 50 * camera->touchSensitivity, 0.01f);
}

struct PitchCase {
  float minPitch, maxPitch, lookY;
};

class VerticalLook : public OrbitCamera, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(VerticalLook, StaysFiniteLookingStraightUpOrDown) {
  const PitchCase c = GetParam();
  camera->minPitch = c.minPitch;
  camera->maxPitch = c.maxPitch;
  auto axis = engine::VirtualInput::registerVirtualAxis("Mouse Y");
  axis->update(c.lookY);
  for (int i = 0; i < 5; ++i) engine.step(shootertest::kStep);
  engine::VirtualInput::unRegisterVirtualAxis("Mouse Y");
  EXPECT_TRUE(std::isfinite(camera->pitch()));
  EXPECT_LT(std::fabs(camera->pitch()), 90.0f);
  EXPECT_TRUE(finite(at()));
  EXPECT_TRUE(finite(camera->viewDirection()));
  const engine::Quaternion q = camera->transform().rotation();
  EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  // The stick still moves the player along a proper horizontal frame.
  const Vector3 f = camera->planarForward();
  EXPECT_TRUE(finite(f));
  EXPECT_NEAR(glm::length(f), 1.0f, 1e-4f);
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  // Looking up swings the camera down toward the street, which may pull it in; never through.
  EXPECT_LE(glm::length(at() - pivot()), camera->distance + 1e-3f);
  EXPECT_GT(at().y, 0.0f);
  EXPECT_TRUE(clearView());
}

INSTANTIATE_TEST_SUITE_P(Limits, VerticalLook,
                         ::testing::Values(PitchCase{-60, 75, 1e6f}, PitchCase{-60, 75, -1e6f},
                                           PitchCase{-90, 90, 1e6f}, PitchCase{-90, 90, -1e6f},
                                           PitchCase{-180, 180, 3.0e38f}));

TEST_F(OrbitCamera, NotANumberLookInputIsIgnored) {
  camera->look(NAN, 5);
  camera->look(0, INFINITY);
  EXPECT_EQ(camera->pitch(), 0.0f);
  EXPECT_EQ(camera->yaw(), 0.0f);
}

}  // namespace
