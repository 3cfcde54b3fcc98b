/*
 * Flies the helicopter in two stages. Each frame, while activeControl is set, update turns the
 * climb and descend flags into engine force and, in the joystick scheme and off the ground, the
 * stick into hMove. Each physics step, fixedUpdate turns those stored values into lift, thrust,
 * yaw torque and the tilt of the visible model, whether or not activeControl is set. The collision
 * callbacks maintain IsOnGround, which decides whether the stick is read.
 */
#include "game/vehicles/HelicopterController.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/HeliInputJoystick.h"
#include "game/vehicles/HeliRotorController.h"
#include "kits/driving/ControlFlags.h"

using TarnHeli::HelicopterController;

SKYWAY_REGISTER_AS(TarnHeli::HelicopterController, "TarnHeli.HelicopterController")
    .method("speedup_pointerdown", &HelicopterController::speedup_pointerdown)
    .method("speedup_pointerup", &HelicopterController::speedup_pointerup)
    .method("speeddown_pointerdown", &HelicopterController::speeddown_pointerdown)
    .method("speeddown_pointerup", &HelicopterController::speeddown_pointerup)
    .method("Forward_move_pointerdown", &HelicopterController::Forward_move_pointerdown)
    .method("Forward_move_pointerdoUp", &HelicopterController::Forward_move_pointerdoUp)
    .method("Backward_move_pointerdown", &HelicopterController::Backward_move_pointerdown)
    .method("Backward_move_pointerdoUp", &HelicopterController::Backward_move_pointerdoUp)
    .method("Right_move_pointerdown", &HelicopterController::Right_move_pointerdown)
    .method("Right_move_pointerdoUp", &HelicopterController::Right_move_pointerdoUp)
    .method("Left_move_pointerdown", &HelicopterController::Left_move_pointerdown)
    .method("Left_move_pointerdoUp", &HelicopterController::Left_move_pointerdoUp)
    .method("LiftProcess", &HelicopterController::LiftProcess)
    .method("MoveProcess", &HelicopterController::MoveProcess)
    .method("TiltProcess", &HelicopterController::TiltProcess);

namespace TarnHeli {

namespace math = engine::math;
using engine::Vector3;

namespace {
// These must match the axis names HeliInputJoystick publishes on, which are fields there and can
// be changed per instance.
constexpr const char* kMoveVertical = "Move Vertical";
constexpr const char* kMoveHorizontal = "Move Horizontal";

bool onMiniMapLayer(const engine::Collision& c) {
  // A negative index means that no layer has this name, and then no collision counts as ground.
  const int layer = engine::Layers::nameToLayer("MiniMap");
  return layer >= 0 && c.gameObject && c.gameObject->layer() == layer;
}
}  // namespace

void HelicopterController::describe(engine::Fields& f) {
  Component::describe(f);
  f("controlMode", controlMode)("activeControl", activeControl)("gyroX", gyroX)("gyroY", gyroY)(
      "offsety", offsety)("HelicopterSound", HelicopterSound)("HelicopterModel", HelicopterModel)(
      "MainRotorController", MainRotorController)("SubRotorController", SubRotorController)(
      "TurnForce", TurnForce)("ForwardForce", ForwardForce)("ForwardTiltForce", ForwardTiltForce)(
      "TurnTiltForce", TurnTiltForce)("EffectiveHeight", EffectiveHeight)(
      "turnTiltForcePercent", turnTiltForcePercent)("turnForcePercent", turnForcePercent)(
      "Move_up", Move_up)("Move_Down", Move_Down)("Forward_move", Forward_move)(
      "Backward_move", Backward_move)("Right_move", Right_move)("Left_move", Left_move)(
      "Buttoncntl_movementchk", Buttoncntl_movementchk)("hMove", hMove)("hTilt", hTilt)(
      "hTurn", hTurn)("IsOnGround", IsOnGround)("JoystickController", JoystickController)(
      "tempY", tempY)("tempX", tempX)("MaxY", MaxY)("MaxX", MaxX);
}

void HelicopterController::setEngineForce(float v) {
  // The rotor clamps what it gets to 50 to 360, so the main rotor reaches full speed at a force of
  // 4.5 and the other at 9. The pitch stops rising at 48, where v / 40 is 1.2. The force itself is
  // stored as given, so callers keep it within range.
  if (MainRotorController) MainRotorController->setRotarSpeed(v * 80);
  if (SubRotorController) SubRotorController->setRotarSpeed(v * 40);
  if (HelicopterSound) HelicopterSound->setPitch(math::clamp(v / 40, 0.0f, 1.2f));
  _engineForce = v;
}

void HelicopterController::start() {
  JoystickController = gameObject().engine().findObjectOfType<HeliInputJoystick>();
}

void HelicopterController::joystickInput(float dt) {
  if (JoystickController && JoystickController->getHelliInput()) {
    // Only a change of the stick's value nudges the input, by the new value times the frame
    // time: a stick held still leaves the helicopter as it is.
    const float v = engine::VirtualInput::getAxis(kMoveVertical);
    // MaxY is the axis value last seen, not a peak. If the stick goes from 0 to 0.5 in a frame of
    // 0.02 s, hMove.y rises by 0.01 and then stays until the value changes again.
    if (v != MaxY) {
      hMove.y = math::clamp(hMove.y + dt * v, -1.0f, 1.0f);
      tempY = v > MaxY ? -(dt * v) : dt * v;
      MaxY = v;
    }
    const float h = engine::VirtualInput::getAxis(kMoveHorizontal);
    if (h != MaxX) {
      hMove.x = math::clamp(hMove.x + dt * h, -1.0f, 1.0f);
      tempX = h > MaxX ? -(dt * h) : dt * h;
      MaxX = h;
    }
    return;
  }
  // Left alone, the helicopter settles into a slow forward cruise without turning.
  if (hMove.y != kCruiseInput) {
    // moveTowards stops exactly on its target, so the inequality test above ends the easing. From
    // full forward, 1 down to 0.2 at 0.5 per second takes 1.6 s.
    hMove.y = math::moveTowards(hMove.y, kCruiseInput, kReleaseRate * dt);
    tempY = hMove.y;
  }
  if (hMove.x != 0) {
    hMove.x = math::moveTowards(hMove.x, 0.0f, kReleaseRate * dt);
    tempX = hMove.x;
  }
}

void HelicopterController::update() {
  if (!activeControl) return;
  const float dt = engine::Time::deltaTime();
  // On the ground the stick is ignored and hMove keeps its last value.
  if (controlMode == ControlMode::joystick && !IsOnGround) joystickInput(dt);

  // The buttons step the force once per frame while held, as the kit's buttons always have.
  const auto& buttons = gameObject().engine().service<driving::ControlFlags>();
  if (buttons.heliUp) {
    // The limit is applied through a second setter call so that rotors and sound follow the
    // limited force too. With both buttons held the force gains 0.5 per frame, until at 100 it is
    // cut back to 100 and then lowered to 99.5.
    setEngineForce(EngineForce() + 1);
    if (EngineForce() > kMaxEngineForce) setEngineForce(kMaxEngineForce);
  }
  if (buttons.heliDown) {
    setEngineForce(EngineForce() - 0.5f);
    if (EngineForce() < 0) setEngineForce(0);
  }
}

void HelicopterController::fixedUpdate() {
  // A parked helicopter keeps its last force and input: it goes on flying as it was left.
  LiftProcess();
  MoveProcess();
  TiltProcess();
}

void HelicopterController::LiftProcess() {
  if (!HelicopterModel) return;
  engine::Rigidbody& body = *HelicopterModel;
  const float h = body.transform().position().y;
  // At height 50 of an EffectiveHeight of 100, half the force is left; below height 0 all of it
  // is. An EffectiveHeight of zero or less avoids the division and gives full lift below height 0
  // and none from there up.
  const float fade =
      EffectiveHeight > 0 ? math::clamp01(h / EffectiveHeight) : (h >= 0 ? 1.f : 0.f);
  const float f = EngineForce() * (1 - fade);
  // Multiplying by the mass makes the resulting acceleration the same for a light and a heavy
  // body.
  body.addRelativeForce(math::kUp * (f * body.mass()));
}

void HelicopterController::MoveProcess() {
  if (!HelicopterModel) return;
  engine::Rigidbody& body = *HelicopterModel;
  const float dt = engine::Time::deltaTime();
  // Turning is damped as the forward input grows, so a fast helicopter sweeps wide curves.
  const float m = math::lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::fabs(hMove.y)),
                             math::clamp01(std::max(0.0f, hMove.y)));
  // TurnForce sets both the target and how fast it is approached. With TurnForce 10, m at 1 and a
  // dt of 0.02, the weight is 0.2, so hTurn goes from 0 to 2 and then to 3.6. With the default
  // percentage, full turn input gives m = 1 at forward input 0.5 and m = 0.5 at forward input 1.
  hTurn = math::lerp(hTurn, TurnForce * m, dt * TurnForce);
  body.addRelativeTorque(math::kUp * (hTurn * body.mass()));
  // Both branches give a push of hMove.y times ForwardForce along the body's forward axis, and
  // zero input gives none.
  if (hMove.y > 0)
    body.addRelativeForce(math::kForward * (hMove.y * ForwardForce * body.mass()));
  else
    body.addRelativeForce(math::kBack * (-hMove.y * ForwardForce * body.mass()));
}

void HelicopterController::TiltProcess() {
  if (!HelicopterModel) return;
  const float dt = engine::Time::deltaTime();
  // The tilt is smoothed twice, here toward the target angles and below by the slerp, so the model
  // leans in gradually.
  hTilt.x = math::lerp(hTilt.x, hMove.x * TurnTiltForce, dt);
  hTilt.y = math::lerp(hTilt.y, hMove.y * ForwardTiltForce, dt);
  engine::Transform& body = HelicopterModel->transform();
  if (body.childCount() == 0) return;
  // Only the child is rotated. The body stays level as far as this tilt goes, so lift and thrust,
  // which follow the body's own axes, do not lean with the model.
  engine::Transform& model = body.getChild(0);
  const Vector3 current = model.localEulerAngles();
  // The model's current yaw is kept, and the roll is negated so that a positive turn input gives a
  // negative z angle.
  const engine::Quaternion target = math::euler(hTilt.y, current.y, -hTilt.x);
  model.setLocalRotation(math::slerp(model.localRotation(), target, dt * turnForcePercent));
}

void HelicopterController::onCollisionEnter(engine::Collision& collision) {
  // IsOnGround starts out true, so the stick has no effect until the body leaves a collider on
  // this layer.
  if (onMiniMapLayer(collision)) IsOnGround = true;
}

void HelicopterController::onCollisionExit(engine::Collision& collision) {
  if (onMiniMapLayer(collision)) IsOnGround = false;
}

}  // namespace TarnHeli
