#pragma once
// Keeps the aerodynamic forces of one physics step from overshooting. A drag force computed from
// the flow at the start of a step and applied for the whole step is an explicit integration: at
// high speed, at a large step or in a fast spin (a light aircraft's roll inertia is small next to
// the pull of its wing tips) it would remove more than the motion it damps and throw it the other
// way, which then grows step by step. The limiter takes every element's damping force and its
// flow, works out the velocity change the whole set would give the rigid body over the step, and
// scales the set down just enough that no element's flow is reversed. The turning part of all
// the forces together is held to the body's maximum spin: a stiff restoring moment (a tail at
// high speed) integrated over a long step would otherwise swing past its rest and back, further
// each time.

#include <cmath>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Rigidbody;
}

namespace game {

class ForceLimiter {
 public:
  // Reads the body's mass, centre of mass and inertia for this step.
  void begin(const engine::Rigidbody& body, float dt);
  // One element's damping force, acting at `at`, whose point moves through the air with
  // `flow`. A force that does not oppose the flow damps nothing: it is refused (returns false)
  // and must not be applied this step.
  bool add(const engine::Vector3& at, const engine::Vector3& flow, const engine::Vector3& force) {
    const float along = glm::dot(force, flow);
    if (!(along < 0)) return glm::dot(force, force) == 0;  // a zero force is harmless
    accept(at, flow, force);
    return true;
  }
  // The factor in [0, 1] for every accepted force: 1 unless the set would reverse a flow.
  float factor() const;
  size_t size() const { return entries_.size(); }
  // The torque, about the centre of mass, to apply this step in place of `torque`: scaled down
  // so that the body's spin does not pass its maximum, or grow when it already has.
  engine::Vector3 limitTorque(const engine::Vector3& torque) const;
  const engine::Vector3& centre() const { return centre_; }
  // engine::math::normalized, inline for the per-element path: the same numbers.
  static engine::Vector3 unit(const engine::Vector3& v) {
    const float m = std::sqrt(glm::dot(v, v));
    return m > engine::math::kEpsilon ? v / m : engine::Vector3{0};
  }

  // The velocity of the body's material at a world point, as the step starts.
  engine::Vector3 pointVelocity(const engine::Vector3& at) const {
    return linear_ + glm::cross(angular_, at - centre_);
  }

 private:
  // What the factor needs of an accepted force: its arm about the centre of mass, its
  // direction, and the flow along that direction as the step starts. The sums of all forces
  // and of their moments are kept as they come in.
  struct Entry {
    engine::Vector3 arm, dir;
    float before;
  };
  void accept(const engine::Vector3& at, const engine::Vector3& flow,
              const engine::Vector3& force) {
    const engine::Vector3 arm = at - centre_;
    impulse_ += force;
    moment_ += glm::cross(arm, force);
    const engine::Vector3 dir = unit(force);
    entries_.push_back({arm, dir, glm::dot(flow, dir)});
  }
  // The angular velocity change of a torque impulse.
  engine::Vector3 angularResponse(const engine::Vector3& angularImpulse) const;

  std::vector<Entry> entries_;
  engine::Vector3 impulse_{0}, moment_{0};
  engine::Vector3 centre_{0}, linear_{0}, angular_{0};
  engine::Quaternion frame_{1, 0, 0, 0};  // principal axes in world space
  engine::Quaternion frameInverse_{1, 0, 0, 0};
  engine::Vector3 inverseInertia_{0};
  float inverseMass_ = 0;
  float maxSpin_ = 0;
  float dt_ = 0;
};

}  // namespace game
