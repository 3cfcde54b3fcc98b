/*
 * Moves a camera rig after Target on each fixed step and turns on-screen button events into a
 * helicopter's movement flags. The handlers come in pairs, one setting a flag on press and one
 * clearing it on release, so a flag stays set while the button is held. SetButtonsPosition runs on
 * start and on each enable; it gives the saved control scheme to the helicopters and shows the
 * matching controls.
 */
#include "game/vehicles/FollowTargetCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/state/Constants.h"
#include "game/vehicles/HelicopterController.h"

using FTC = FollowTargetCamera;
SKYWAY_REGISTER(FollowTargetCamera)
    .method("SetButtonsPosition", &FTC::SetButtonsPosition)
    .method("speedup_pointerdown", &FTC::speedup_pointerdown)
    .method("speedup_pointerup", &FTC::speedup_pointerup)
    .method("speeddown_pointerdown", &FTC::speeddown_pointerdown)
    .method("speeddown_pointerup", &FTC::speeddown_pointerup)
    .method("Forward_move_pointerdown", &FTC::Forward_move_pointerdown)
    .method("Forward_move_pointerdoUp", &FTC::Forward_move_pointerdoUp)
    .method("Backward_move_pointerdown", &FTC::Backward_move_pointerdown)
    .method("Backward_move_pointerdoUp", &FTC::Backward_move_pointerdoUp)
    .method("Right_move_pointerdown", &FTC::Right_move_pointerdown)
    .method("Right_move_pointerdoUp", &FTC::Right_move_pointerdoUp)
    .method("Left_move_pointerdown", &FTC::Left_move_pointerdown)
    .method("Left_move_pointerdoUp", &FTC::Left_move_pointerdoUp);

namespace math = engine::math;
using TarnHeli::ControlMode;
using TarnHeli::HelicopterController;

void FTC::describe(engine::Fields& f) {
  Component::describe(f);
  f("forward", forward)("backward", backward)("leftBtn", leftBtn)("rightBtn", rightBtn)(
      "joystick", joystick)("Target", Target)("PositionFolowForce", PositionFolowForce)(
      "RotationFolowForce", RotationFolowForce)("helicontrol", helicontrol)("helisteer", helisteer);
}

void FTC::start() {
  instance.claim(*this);
  // The button handlers steer this one helicopter, while SetButtonsPosition sets the scheme on all
  // that it finds.
  helicontrol = gameObject().engine().findObjectOfType<HelicopterController>();
  SetButtonsPosition();
}

void FTC::onEnable() {
  SetButtonsPosition();
}

void FTC::onDestroy() {
  instance.release(*this);
}

void FTC::SetButtonsPosition() {
  const std::string scheme = Constants::GetVehicleControl();
  // Buttons are the fallback: a saved scheme other than "tilt" or "joystick" ends up here. Tilt
  // shows neither buttons nor stick.
  ControlMode mode = ControlMode::buttons;
  bool buttons = true, stick = false;
  if (scheme == "tilt") {
    mode = ControlMode::tilt;
    buttons = false;
  } else if (scheme == "joystick") {
    mode = ControlMode::joystick;
    buttons = false;
    stick = true;
  }
  // Every helicopter in the scene flies by the chosen scheme, not only the first one found.
  for (HelicopterController* h :
       gameObject().engine().findObjectsOfType<HelicopterController>(true))
    h->controlMode = mode;
  for (auto* b : {&leftBtn, &rightBtn, &forward, &backward})
    if (*b) (*b)->setActive(buttons);
  if (joystick) joystick->setActive(stick);
}

void FTC::fixedUpdate() {
  if (!Target) return;
  const float dt = engine::Time::fixedDeltaTime();
  engine::Transform& rig = transform();
  const engine::Transform& t = Target->transform();
  engine::Vector3 d = t.forward();
  // Dropping the height keeps the rig level when the target pitches: a forward of (0.6, -0.8, 0)
  // becomes (1, 0, 0) after normalizing.
  d.y = 0;
  // A target pointing straight up or down has no heading left, and a zero vector cannot be
  // normalized, so the world's forward stands in.
  d = glm::length(d) > 0 ? math::normalized(d) : math::kForward;
  // Covers a share of the remaining gap, not a fixed distance. With a force of 5 and a step of
  // 0.02 s that is a tenth: a gap of 10 shrinks to 9, then 8.1.
  rig.setPosition(math::lerp(rig.position(), t.position(), PositionFolowForce * dt));
  rig.setRotation(
      math::slerp(rig.rotation(), math::lookRotation(d, math::kUp), RotationFolowForce * dt));
}

// Holds the null check for all the handlers, so presses without a helicopter do nothing. The
// template can be defined in this source file because it is private and its callers are here.
template <class F>
void FTC::onHeli(F&& f) {
  if (helicontrol) f(*helicontrol);
}

// Up and down are separate flags, so letting go of one button leaves the other's flag as it is.
void FTC::speedup_pointerdown() {
  onHeli([](HelicopterController& h) { h.Move_up = true; });
}
void FTC::speedup_pointerup() {
  onHeli([](HelicopterController& h) { h.Move_up = false; });
}
void FTC::speeddown_pointerdown() {
  onHeli([](HelicopterController& h) { h.Move_Down = true; });
}
void FTC::speeddown_pointerup() {
  onHeli([](HelicopterController& h) { h.Move_Down = false; });
}
void FTC::Forward_move_pointerdown() {
  onHeli([](HelicopterController& h) { h.Forward_move = true; });
}
void FTC::Forward_move_pointerdoUp() {
  onHeli([](HelicopterController& h) { h.Forward_move = false; });
}
void FTC::Backward_move_pointerdown() {
  onHeli([](HelicopterController& h) { h.Backward_move = true; });
}
void FTC::Backward_move_pointerdoUp() {
  onHeli([](HelicopterController& h) { h.Backward_move = false; });
}
void FTC::Right_move_pointerdown() {
  onHeli([](HelicopterController& h) { h.Right_move = true; });
}
void FTC::Right_move_pointerdoUp() {
  onHeli([](HelicopterController& h) { h.Right_move = false; });
}
void FTC::Left_move_pointerdown() {
  onHeli([](HelicopterController& h) { h.Left_move = true; });
}
void FTC::Left_move_pointerdoUp() {
  onHeli([](HelicopterController& h) { h.Left_move = false; });
}
