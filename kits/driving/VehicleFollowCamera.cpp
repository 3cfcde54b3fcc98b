/*
 * Sets the camera once per frame, either on a fixed viewpoint or trailing behind the target.
 * snap() and lateUpdate() both go through follow(), which jumps or eases as told. Easing carries
 * on from yaw_ and the camera's own position, so a new target or a fresh enable has to jump first.
 */
#include "kits/driving/VehicleFollowCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

SKYWAY_REGISTER_AS(driving::VehicleFollowCamera, "driving.VehicleFollowCamera")
    .method("nextView", &driving::VehicleFollowCamera::nextView)
    .method("snap", &driving::VehicleFollowCamera::snap);

namespace driving {

namespace math = engine::math;
using engine::Vector3;

void VehicleFollowCamera::describe(engine::Fields& f) {
  Component::describe(f);
  f("target", target)("cameraViews", cameraViews)("distance", distance)("height", height)(
      "angle", angle)("mode", mode)("followSpeed", followSpeed)("turnSpeed", turnSpeed)(
      "clipRadius", clipRadius)("cullingMask", cullingMask)("currentView", currentView);
}

void VehicleFollowCamera::nextView() {
  int live = 0;
  for (const auto& v : cameraViews)
    if (v) ++live;
  // With no view left to sit at, a stale index falls back to trailing.
  if (live == 0) {
    currentView = -1;
    return;
  }
  const int n = static_cast<int>(cameraViews.size());
  // Empty views are stepped over and -1 is a stop of its own. With views {set, empty, set}, the
  // steps from 0 go to 2, then -1, then 0.
  for (int i = 0; i < n + 1; ++i) {
    currentView = currentView + 1 >= n ? -1 : currentView + 1;
    if (currentView < 0 || cameraViews[static_cast<size_t>(currentView)]) break;
  }
}

// At a distance of 5 this gives 4.25 for a bike, 6.5 for a tank and 10 for a helicopter.
float VehicleFollowCamera::modeDistance() const {
  switch (mode) {
    case CameraMode::bike:
      return distance * 0.85f;
    case CameraMode::tank:
      return distance * 1.3f;
    case CameraMode::helicopter:
      return distance * 2.0f;
    case CameraMode::car:
      break;
  }
  return distance;
}

float VehicleFollowCamera::modeHeight() const {
  switch (mode) {
    case CameraMode::bike:
      return height;
    case CameraMode::tank:
      return height * 1.6f;
    case CameraMode::helicopter:
      return height * 2.5f;
    case CameraMode::car:
      break;
  }
  return height;
}

Vector3 VehicleFollowCamera::heading() const {
  const engine::Transform& t = target->transform();
  Vector3 fwd = t.forward();
  // Flattened so pitch does not matter; a vehicle standing on its nose leaves almost no length to
  // normalise, hence the fixed fallback.
  fwd.y = 0;
  // Backing up, the camera stays behind the bonnet rather than swinging round.
  return math::sqrMagnitude(fwd) > 1e-6f ? math::normalized(fwd) : math::kForward;
}

void VehicleFollowCamera::onEnable() {
  placed_ = false;
}

void VehicleFollowCamera::snap() {
  follow(0, true);
}

void VehicleFollowCamera::follow(float dt, bool instantly) {
  if (!target) return;
  engine::Transform& cam = transform();
  // The index is a saved field and may not fit the list, so both ends are checked; an unusable
  // view falls through to trailing.
  if (currentView >= 0 && currentView < static_cast<int>(cameraViews.size()) &&
      cameraViews[static_cast<size_t>(currentView)]) {
    const engine::Transform& v = cameraViews[static_cast<size_t>(currentView)]->transform();
    cam.setPositionAndRotation(v.position(), v.rotation());
    return;
  }
  const Vector3 fwd = heading();
  const float wantedYaw = std::atan2(fwd.x, fwd.z) * math::kRad2Deg;
  // The exponential makes the catching up independent of frame rate. At turnSpeed 5 and a 0.02 s
  // frame, about 9.5 % of the remaining angle is closed.
  const float k = instantly ? 1.0f : 1.0f - std::exp(-turnSpeed * dt);
  // deltaAngle takes the short way round: from 170 to -170 degrees it turns by 20, not back by
  // 340.
  yaw_ = instantly ? wantedYaw : yaw_ + math::deltaAngle(yaw_, wantedYaw) * k;

  const Vector3 pivot = target->transform().position() + Vector3{0, modeHeight(), 0};
  const engine::Quaternion look = math::euler(angle, yaw_, 0);
  const Vector3 back = look * math::kBack;
  float reach = modeDistance();
  // Pull in before a wall rather than look through it.
  if (auto* world = gameObject().engine().findService<engine::PhysicsWorld>()) {
    engine::RaycastHit hit;
    // The sweep starts at the vehicle, so its own body is left out or it would pull the camera in.
    const engine::Rigidbody* own = target->getComponentInParent<engine::Rigidbody>();
    if (world->sphereCast(pivot, clipRadius, back, reach, static_cast<uint32_t>(cullingMask),
                          engine::QueryTriggerInteraction::Ignore, &hit, own))
      reach = std::max(hit.distance, 0.5f);
  }
  const Vector3 wanted = pivot + back * reach;
  const float kp = instantly ? 1.0f : 1.0f - std::exp(-followSpeed * dt);
  // Only the position lags; the camera looks at the pivot from where it really is, keeping the
  // vehicle centred.
  const Vector3 p = instantly ? wanted : math::lerp(cam.position(), wanted, kp);
  cam.setPositionAndRotation(p, math::lookRotation(pivot - p));
}

void VehicleFollowCamera::lateUpdate() {
  if (!target) return;
  // Easing from an old place would drag the camera across the scene, so the first frame on a
  // target jumps.
  const bool fresh = !placed_ || lastTarget_ != target.get();
  lastTarget_ = target.get();
  placed_ = true;
  follow(engine::Time::deltaTime(), fresh);
}

}  // namespace driving
