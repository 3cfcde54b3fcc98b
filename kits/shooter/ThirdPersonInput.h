#pragma once
// Reads the player's controls and hands them to the locomotion, the camera and the weapons:
// "Horizontal" / "Vertical" move relative to the camera, and named buttons jump, sprint,
// crouch, aim, shoot, reload and act. Button names are read through the input system, so
// keys and on-screen buttons publishing the same names both work. With `lockInput` set
// nothing is read and the character stands still (vehicle seats, cut-scenes).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace shooter {

class ThirdPersonCamera;
class ThirdPersonController;
class WeaponManager;

class ThirdPersonInput : public engine::Component {
 public:
  // ---- Saved fields.
  bool lockInput = false;
  engine::Ref<ThirdPersonCamera> cameraRef;       // found in the scene when not set
  engine::Ref<ThirdPersonController> controller;  // found on this object when not set
  engine::Ref<WeaponManager> weaponManager;       // found on this object when not set
  std::string horizontalInput = "Horizontal";
  std::string verticalInput = "Vertical";
  std::string jumpInput = "Jump";
  std::string sprintInput = "Sprint";
  std::string crouchInput = "Crouch";
  std::string aimInput = "Aim";
  std::string shotInput = "Fire1";
  std::string reloadInput = "Reload";
  bool toggleCrouch = true;      // a press crouches and the next stands (false: hold to crouch)
  bool aimWhileShooting = true;  // shooting turns the character to the aim like aiming does

  // Scene-callable lock, as vehicle entry uses it.
  void setLockInput(bool locked);
  void LockInput() { setLockInput(true); }
  void UnlockInput() { setLockInput(false); }

  void awake() override;
  void start() override;
  void update() override;
  void describe(engine::Fields& f) override;

 private:
  void clearController();
  bool crouched_ = false;
};

}  // namespace shooter
