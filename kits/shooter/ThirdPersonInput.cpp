/*
 * Turns named axes and buttons into wishes for the controller, camera and weapon manager once per
 * frame. awake and start fill in references that were not set, and update skips whichever is still
 * missing. Movement is built in the camera's horizontal frame, then the aim and trigger states are
 * passed on. While locked, update keeps the outputs cleared instead of reading input.
 */
#include "kits/shooter/ThirdPersonInput.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "kits/shooter/ThirdPersonCamera.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/WeaponManager.h"

SKYWAY_REGISTER_AS(shooter::ThirdPersonInput, "shooter.ThirdPersonInput")
    .method("setLockInput", &shooter::ThirdPersonInput::setLockInput)
    .method("LockInput", &shooter::ThirdPersonInput::LockInput)
    .method("UnlockInput", &shooter::ThirdPersonInput::UnlockInput);

namespace shooter {

namespace math = engine::math;
using engine::Vector3;

namespace {
// Keys for the kit's buttons that the default input set does not name.
void defineButton(engine::InputSystem& in, const std::string& name, const char* key) {
  // An axis already defined under this name wins, and an empty name defines nothing.
  if (name.empty() || in.hasAxis(name)) return;
  engine::InputAxis a;
  a.name = name;
  a.positiveButton = key;
  a.gravity = 1000;
  a.sensitivity = 1000;
  a.snap = false;
  in.defineAxis(std::move(a));
}
}  // namespace

void ThirdPersonInput::awake() {
  if (!controller) controller = getComponent<ThirdPersonController>();
  if (!weaponManager) weaponManager = getComponent<WeaponManager>();
  engine::InputSystem& in = engine::Input::system();
  defineButton(in, sprintInput, "left shift");
  defineButton(in, crouchInput, "c");
  defineButton(in, aimInput, "mouse 1");
  defineButton(in, reloadInput, "r");
}

void ThirdPersonInput::start() {
  if (!cameraRef) {
    // The first camera found serves as a fallback; one that targets this object replaces it.
    for (ThirdPersonCamera* c : gameObject().engine().findObjectsOfType<ThirdPersonCamera>())
      if (c->target.get() == &gameObject() || !cameraRef) cameraRef = c;
  }
}

void ThirdPersonInput::setLockInput(bool locked) {
  lockInput = locked;
  if (locked) clearController();
}

// Crouch is left as it was, so a crouching character stays down through a lock.
void ThirdPersonInput::clearController() {
  if (ThirdPersonController* c = controller.get()) {
    c->moveInput = Vector3{0};
    c->sprintInput = false;
    c->isAiming = false;
  }
  if (WeaponManager* w = weaponManager.get()) w->setTriggerHeld(false);
}

void ThirdPersonInput::update() {
  if (lockInput) {
    // Repeated every frame, so setting the lockInput field directly works as well as calling
    // setLockInput.
    clearController();
    return;
  }
  engine::InputSystem& in = engine::Input::system();
  ThirdPersonCamera* cam = cameraRef.get();
  const Vector3 forward = cam ? cam->planarForward() : transform().forward();
  const Vector3 right = cam ? cam->planarRight() : transform().right();
  Vector3 move = forward * in.getAxis(verticalInput) + right * in.getAxis(horizontalInput);
  move.y = 0;
  // Both axes at full give a length of 1.41, cut to 1 so diagonals are no faster. Partial stick
  // tilt passes unchanged.
  move = math::clampMagnitude(move, 1.0f);

  const bool aiming = in.getButton(aimInput);
  const bool shooting = in.getButton(shotInput);
  if (ThirdPersonController* c = controller.get()) {
    c->moveInput = move;
    c->sprintInput = in.getButton(sprintInput);
    // The controller holds the request until its next fixed step, so a press in a frame without
    // one is not lost.
    if (in.getButtonDown(jumpInput)) c->jump();
    if (toggleCrouch) {
      if (in.getButtonDown(crouchInput)) crouched_ = !crouched_;
    } else {
      crouched_ = in.getButton(crouchInput);
    }
    c->crouchInput = crouched_;
    WeaponManager* w = weaponManager.get();
    const bool armed = w && w->holdsRightHandWeapon();
    // Shooting turns the character only with a right-hand weapon held.
    c->isAiming = aiming || (aimWhileShooting && shooting && armed);
    if (cam) c->aimDirection = cam->viewDirection();
  }
  // The camera follows the aim button alone, so firing without aiming does not switch it to
  // aiming.
  if (cam) cam->isAiming = aiming;
  if (WeaponManager* w = weaponManager.get()) {
    // The aim is set before the trigger calls, so they come after this frame's view is in place.
    if (cam) w->setAim(cam->viewOrigin(), cam->viewDirection());
    w->setTriggerHeld(shooting);
    if (in.getButtonDown(shotInput)) w->triggerPressed();
    if (in.getButtonDown(reloadInput)) w->reload();
  }
}

void ThirdPersonInput::describe(engine::Fields& f) {
  f("lockInput", lockInput)("cameraRef", cameraRef)("controller", controller)(
      "weaponManager", weaponManager)("horizontalInput", horizontalInput)(
      "verticalInput", verticalInput)("jumpInput", jumpInput)("sprintInput", sprintInput)(
      "crouchInput", crouchInput)("aimInput", aimInput)("shotInput", shotInput)(
      "reloadInput", reloadInput)("toggleCrouch", toggleCrouch)("aimWhileShooting",
                                                                aimWhileShooting);
}

}  // namespace shooter
