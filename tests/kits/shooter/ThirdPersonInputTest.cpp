// The player's controls: the stick moves relative to the camera, keys and on-screen buttons of
// the same names both work, and a locked input stands the character still.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonCamera.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/ThirdPersonInput.h"
#include "kits/shooter/WeaponManager.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using engine::Vector3;
using engine::VirtualInput;
using shootertest::simulate;

// Presses a virtual button in the input phase of the next frame, as an on-screen button does
// when a finger lands on it.
class PressNextFrame : public engine::Service {
 public:
  explicit PressNextFrame(engine::Engine& e) : Service(e) {
    // Where the on-screen buttons press theirs: pointer routing, after the input system.
    runIn(engine::FramePhase::Input, 10, "PressNextFrame", [this] {
      if (button) button->pressed();
      button.reset();
    });
  }
  std::shared_ptr<engine::VirtualButton> button;
};

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    shootertest::addGround();
    player = shootertest::addPlayer(Vector3{0, 0, 0});
    input = player.object->addComponent<shooter::ThirdPersonInput>();
    camera = engine::GameObject::create("Camera")->addComponent<shooter::ThirdPersonCamera>(
        [&](shooter::ThirdPersonCamera& c) { c.target = player.object; });
    simulate(engine, 0.1f);
  }
  void TearDown() override {
    VirtualInput::unRegisterVirtualAxis("Vertical");
    VirtualInput::unRegisterVirtualAxis("Horizontal");
  }
  Vector3 feet() const { return player.object->transform().position(); }

  shootertest::ShooterEngine engine;
  shootertest::Player player;
  shooter::ThirdPersonInput* input = nullptr;
  shooter::ThirdPersonCamera* camera = nullptr;
};

TEST_F(Controls, TheStickMovesAlongTheCameraView) {
  camera->setAngles(90, 10);  // looking along +x
  auto vertical = VirtualInput::registerVirtualAxis("Vertical");
  vertical->update(1.0f);
  simulate(engine, 1.0f);
  EXPECT_GT(feet().x, 3.0f);
  EXPECT_NEAR(feet().z, 0.0f, 0.05f);
  // Half a stick walks.
  vertical->update(0.5f);
  simulate(engine, 1.0f);
  EXPECT_NEAR(player.controller->speed(), player.controller->walkSpeed, 0.05f);
}

TEST_F(Controls, KeysDriveTheSameAxesAndButtons) {
  camera->setAngles(0, 10);
  auto& in = engine::Input::system();
  in.keyDown(engine::KeyCode::D);
  simulate(engine, 1.0f);
  in.keyUp(engine::KeyCode::D);
  EXPECT_GT(feet().x, 2.0f);
  // Space jumps.
  simulate(engine, 0.5f);
  in.keyDown(engine::KeyCode::Space);
  engine.step(shootertest::kStep);
  in.keyUp(engine::KeyCode::Space);
  simulate(engine, 0.2f);
  EXPECT_FALSE(player.controller->isGrounded());
  EXPECT_GT(feet().y, 0.3f);
}

TEST_F(Controls, OnScreenButtonsByNameShootAndCrouch) {
  auto* gun = shootertest::addGun(*player.object);
  auto fire = VirtualInput::registerVirtualButton("Fire1");
  auto crouch = VirtualInput::registerVirtualButton("Crouch");
  fire->pressed();
  simulate(engine, 0.5f);
  fire->released();
  EXPECT_GT(gun->shotsFired(), 0);
  engine.addService<PressNextFrame>().button = crouch;
  engine.step(shootertest::kStep);
  crouch->released();
  simulate(engine, 0.1f);
  EXPECT_TRUE(player.controller->isCrouching());
  VirtualInput::unRegisterVirtualButton("Fire1");
  VirtualInput::unRegisterVirtualButton("Crouch");
}

TEST_F(Controls, ALockedInputStandsStillUntilUnlocked) {
  auto vertical = VirtualInput::registerVirtualAxis("Vertical");
  vertical->update(1.0f);
  simulate(engine, 0.5f);
  input->callMethod("LockInput");
  EXPECT_TRUE(input->lockInput);
  simulate(engine, 0.5f);  // slows to a stop
  const Vector3 at = feet();
  simulate(engine, 1.0f);
  EXPECT_LT(glm::length(feet() - at), 0.01f);
  input->callMethod("UnlockInput");
  simulate(engine, 0.5f);
  EXPECT_GT(glm::length(feet() - at), 1.0f);
}

}  // namespace
