/*
 * Orbits a camera around a target, steered by input axes and a dragging finger. In lateUpdate the
 * look input is read first and passes through look and setAngles, which check and limit it;
 * updateCamera then places the camera behind a pivot above the target, closer when a sphere cast
 * meets an obstacle. The yaw and pitch are the shared state: view direction and planar axes come
 * from them and not from the transform, so they follow a turn before the camera has moved.
 */
#include "kits/shooter/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"

SKYWAY_REGISTER_AS(shooter::ThirdPersonCamera, "shooter.ThirdPersonCamera")
    .method("setCameraLocked", &shooter::ThirdPersonCamera::setCameraLocked);

namespace shooter {

namespace math = engine::math;
using engine::Vector3;

namespace {
// Pitch stops this far short of vertical: the orbit stays well defined and the stick frame
// below keeps a horizontal forward.
constexpr float kPitchLimit = 89.0f;
}  // namespace

void ThirdPersonCamera::start() {
  if (engine::GameObject* t = target.get()) yaw_ = t->transform().eulerAngles().y;
  // A zero time step skips the easing, so the camera begins at its full allowed distance.
  updateCamera(0);
}

void ThirdPersonCamera::setAngles(float yaw, float pitch) {
  yaw_ = math::repeat(yaw, 360.0f);
  const float lo = std::max(minPitch, -kPitchLimit), hi = std::min(maxPitch, kPitchLimit);
  // Taking max(lo, hi) keeps the range valid when minPitch lies above maxPitch; the pitch is then
  // pinned to lo.
  pitch_ = std::isfinite(pitch) ? math::clamp(pitch, lo, std::max(lo, hi)) : 0.0f;
}

void ThirdPersonCamera::look(float yawDegrees, float pitchDegrees) {
  // Angles build on their previous values, so a single NaN let into the yaw would stay there; such
  // a step is dropped whole.
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  setAngles(yaw_ + yawDegrees, pitch_ + pitchDegrees);
}

engine::Quaternion ThirdPersonCamera::orbit() const {
  return math::euler(Vector3{pitch_, yaw_, 0.0f});
}

Vector3 ThirdPersonCamera::viewOrigin() const {
  return transform().position();
}

Vector3 ThirdPersonCamera::viewDirection() const {
  return orbit() * math::kForward;
}

Vector3 ThirdPersonCamera::planarForward() const {
  // Leaving the pitch out keeps this vector horizontal and at full length even when the view
  // points steeply down.
  return math::euler(Vector3{0.0f, yaw_, 0.0f}) * math::kForward;
}

Vector3 ThirdPersonCamera::planarRight() const {
  return math::euler(Vector3{0.0f, yaw_, 0.0f}) * math::kRight;
}

void ThirdPersonCamera::readLook() {
  if (lockCamera) return;
  engine::InputSystem& in = engine::Input::system();
  float dx = in.getAxis(horizontalAxis) * xSensitivity;
  float dy = in.getAxis(verticalAxis) * ySensitivity;
  // A finger that went down away from the on-screen controls turns the view while it drags.
  auto* events = gameObject().engine().findService<engine::EventSystem>();
  for (const engine::Touch& t : in.touches()) {
    // A negative lookFinger_ means no finger steers. The first one to go down off the UI claims
    // the view, and others are ignored until it lifts or is cancelled.
    if (t.phase == engine::TouchPhase::Began && lookFinger_ < 0) {
      const bool onUi = events && events->raycast(t.position) != nullptr;
      if (!onUi) lookFinger_ = t.fingerId;
    }
    if (t.fingerId != lookFinger_) continue;
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
      lookFinger_ = -1;
      continue;
    }
    dx += t.deltaPosition.x * touchSensitivity;
    dy += t.deltaPosition.y * touchSensitivity;
  }
  // Moving the view up lowers the pitch.
  look(dx, invertY ? dy : -dy);
}

void ThirdPersonCamera::lateUpdate() {
  // Read before placing the camera, so a turn shows in the same frame.
  readLook();
  updateCamera(engine::Time::deltaTime());
}

void ThirdPersonCamera::updateCamera(float dt) {
  engine::GameObject* t = target.get();
  if (!t) return;
  const engine::Quaternion q = orbit();
  const Vector3 pivot = t->transform().position() + math::kUp * height;
  // The minimum distance holds while aiming too.
  const float wanted = std::max(minDistance, isAiming ? aimDistance : distance);
  // Back and over the shoulder; the shoulder shift shrinks with the distance so a camera
  // pulled in close stays behind the head.
  Vector3 offset = q * Vector3{rightOffset, 0.0f, -wanted};
  // A shoulder shift of 0.5 and a distance of 3 give a reach of about 3.04; the cast below follows
  // this slanted line, the one the camera really sits on.
  const float reach = glm::length(offset);
  const Vector3 dir = reach > 0 ? offset / reach : q * math::kBack;
  float allowed = reach;
  if (auto* world = engine::PhysicsWorld::current()) {
    const engine::Rigidbody* self = t->getComponent<engine::Rigidbody>();
    engine::RaycastHit hit;
    // A sphere instead of a ray keeps some room around the camera, and the target's own body is
    // passed along so that it does not count as an obstacle.
    if (world->sphereCast(pivot, clipRadius, dir, reach, static_cast<uint32_t>(cullingMask),
                          engine::QueryTriggerInteraction::Ignore, &hit, self))
      allowed = std::max(0.0f, hit.distance - 0.01f);
  }
  // Pulled in at once, eased back out, so the view does not pump along a fence.
  if (currentDistance_ < 0 || allowed < currentDistance_ || dt <= 0)
    currentDistance_ = allowed;
  else
    currentDistance_ = std::min(allowed, currentDistance_ + returnSpeed * dt);
  // Only the distance is eased: at a returnSpeed of 5 and a step of 0.02 it grows by at most 0.1,
  // while rotation and target movement apply at once.
  transform().setPositionAndRotation(pivot + dir * currentDistance_, q);
}

void ThirdPersonCamera::describe(engine::Fields& f) {
  f("target", target)("distance", distance)("minDistance", minDistance)("height", height)(
      "rightOffset", rightOffset)("aimDistance", aimDistance)("minPitch", minPitch)(
      "maxPitch", maxPitch)("xSensitivity", xSensitivity)("ySensitivity", ySensitivity)(
      "touchSensitivity", touchSensitivity)("invertY", invertY)("clipRadius", clipRadius)(
      "returnSpeed", returnSpeed)("cullingMask", cullingMask)("lockCamera", lockCamera)(
      "horizontalAxis", horizontalAxis)("verticalAxis", verticalAxis);
}

}  // namespace shooter
