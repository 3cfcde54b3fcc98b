#include "game/flight/ForceLimiter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void ForceLimiter::begin(const engine::Rigidbody& body, float dt) {
  entries_.clear();
  impulse_ = moment_ = engine::Vector3{0};
  dt_ = dt > 0 ? dt : 0.0f;
  const float m = body.mass();
  inverseMass_ = m > 0 ? 1 / m : 0.0f;
  centre_ = body.worldCenterOfMass();
  linear_ = body.velocity();
  angular_ = body.angularVelocity();
  maxSpin_ = body.maxAngularVelocity();
  frame_ = body.rotation() * body.inertiaTensorRotation();
  frameInverse_ = glm::inverse(frame_);
  const engine::Vector3 I = body.inertiaTensor();
  auto inv = [](float v) { return v > 0 && std::isfinite(v) ? 1 / v : 0.0f; };
  inverseInertia_ = {inv(I.x), inv(I.y), inv(I.z)};
}

engine::Vector3 ForceLimiter::angularResponse(const engine::Vector3& angularImpulse) const {
  const engine::Vector3 local = frameInverse_ * angularImpulse;
  return frame_ * (local * inverseInertia_);
}

engine::Vector3 ForceLimiter::limitTorque(const engine::Vector3& torque) const {
  if (dt_ <= 0) return torque;
  const engine::Vector3 dw = angularResponse(torque * dt_);
  const float dd = glm::dot(dw, dw);
  if (dd == 0 || !std::isfinite(dd)) return std::isfinite(dd) ? torque : engine::Vector3{0};
  const engine::Vector3 w = angular_;
  const float m2 = maxSpin_ * maxSpin_;
  const engine::Vector3 after = w + dw;
  if (glm::dot(after, after) <= m2) return torque;
  // Largest s in [0, 1] with |w + s dw| <= max; when the spin is already past it, the s that
  // brings it closest.
  const float b = glm::dot(w, dw), c = glm::dot(w, w) - m2;
  float s;
  if (c >= 0) {
    s = std::clamp(-b / dd, 0.0f, 1.0f);
  } else {
    s = (-b + std::sqrt(std::max(b * b - dd * c, 0.0f))) / dd;
    s = std::clamp(s, 0.0f, 1.0f);
  }
  return torque * s;
}

float ForceLimiter::factor() const {
  if (entries_.empty() || dt_ <= 0) return 1;
  const engine::Vector3 dv = impulse_ * (dt_ * inverseMass_);
  const engine::Vector3 dw = angularResponse(moment_ * dt_);
  float k = 1;
  for (const Entry& e : entries_) {
    // The force's own direction: the flow along it is negative (it is being damped); the step
    // adds `change` to it, which may bring it up to zero but not past.
    const float change = glm::dot(dv + glm::cross(dw, e.arm), e.dir);
    if (change > 0 && e.before < 0 && e.before + change * k > 0) k = -e.before / change;
  }
  return std::isfinite(k) ? std::clamp(k, 0.0f, 1.0f) : 0.0f;
}

}  // namespace game
