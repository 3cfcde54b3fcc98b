#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

SKYWAY_REGISTER(WheelCollider);

Rigidbody* WheelCollider::attachedRigidbody() const {
  for (const GameObject* g = &gameObject(); g; g = g->parentObject())
    for (const auto& c : g->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::getWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform& t = transform();
  position = t.transformPoint(center) - t.up() * (suspensionDistance - compression_);
  rotation = t.rotation() * math::angleAxis(steerAngle, math::kUp) *
             math::angleAxis(spinAngle_, math::kRight);
}

void WheelCollider::simulate(float h, int wheelsOnBody) {
  Rigidbody* rb = attachedRigidbody();
  if (!rb || !world_ || h <= 0 || rb->isKinematic()) return;
  // A parked body that fell asleep stays asleep (and keeps its last ground contact) until the
  // motor drives it or something else wakes it.
  if (rb->isSleeping() && motorTorque == 0) return;
  const Transform& t = transform();
  const Vector3 up = t.up();
  const Vector3 top = t.transformPoint(center);
  const float reach = suspensionDistance + radius;
  const float inertia = std::max(0.5f * mass * radius * radius, 1e-4f);
  const float rpmPerRadS = 60.0f / (2.0f * math::kPi);

  RaycastHit ground;
  const float previous = compression_;
  grounded_ = world_->raycast(top, -up, reach, Physics::kDefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore, &ground, rb);
  if (!grounded_) {
    compression_ = 0;
    hit_ = WheelHit{};
    // A wheel in the air spins up under the motor and slows under the brake.
    float w = rpm_ / rpmPerRadS;
    w += motorTorque / inertia * h;
    w = math::moveTowards(w, 0.0f, brakeTorque / inertia * h);
    rpm_ = w * rpmPerRadS;
    spinAngle_ = math::repeat(spinAngle_ + w * h * math::kRad2Deg, 360.0f);
    return;
  }

  compression_ = math::clamp(reach - ground.distance, 0.0f, suspensionDistance);
  const float n = static_cast<float>(std::max(wheelsOnBody, 1));
  const float share = rb->mass() / n;
  // The spring carries this wheel's share of the weight at the target compression.
  const float sprung = share * glm::length(world_->gravity());
  const float target = math::clamp01(suspensionSpring.targetPosition) * suspensionDistance;
  const float rate = (compression_ - previous) / h;
  float load =
      sprung + suspensionSpring.spring * (compression_ - target) + suspensionSpring.damper * rate;
  if (compression_ <= 0) load = 0;
  load = std::max(load, 0.0f);

  const Vector3 normal = ground.normal;
  const Vector3 steered = math::angleAxis(steerAngle, up) * t.forward();
  Vector3 fwd = math::normalized(math::projectOnPlane(steered, normal));
  if (math::sqrMagnitude(fwd) == 0) fwd = t.forward();
  const Vector3 side = math::normalized(glm::cross(normal, fwd));
  const Vector3 point = ground.point;
  const Vector3 v = rb->getPointVelocity(point);
  const float vf = glm::dot(v, fwd), vs = glm::dot(v, side);
  // Below the blend speed the slip ratios shrink towards zero instead of blowing up.
  const float denom = std::max(std::fabs(vf), std::max(slipBlendSpeed, 1e-3f));

  // Sideways: the slip ratio picks the grip, never more than stops the slide this step.
  const float sideSlip = vs / denom;
  float fy = -math::sign(vs) * sidewaysFriction.evaluate(sideSlip) * load;
  const float stopSide = std::fabs(vs) * share / h;
  fy = math::clamp(fy, -stopSide, stopSide);

  // Forwards: the drive and brake ask for a force; up to the curve's peak the tyre grips at the
  // slip that gives it, beyond that it slides at the asymptote.
  const float drive = motorTorque / radius;
  const float brakeMax = brakeTorque / radius;
  const float brake = math::clamp(-vf * share / h, -brakeMax, brakeMax);
  const float demand = drive + brake;
  const float peak = forwardFriction.evaluate(forwardFriction.extremumSlip) * load;
  float fx, fwdSlip;
  bool sliding = false;
  if (std::fabs(demand) <= peak && peak > 0) {
    fx = demand;
    const float r = std::fabs(demand) / peak;
    fwdSlip = math::sign(demand) * (1.0f - std::sqrt(std::max(0.0f, 1.0f - r))) *
              forwardFriction.extremumSlip;
    if (demand == 0) fwdSlip = 0;
  } else {
    sliding = true;
    fwdSlip =
        math::sign(demand) * std::max(forwardFriction.asymptoteSlip, forwardFriction.extremumSlip);
    fx = math::sign(demand) * forwardFriction.evaluate(fwdSlip) * load;
  }

  // Wheel spin: rolling, plus the slip; a wheel locked by its brake stops.
  float w = (vf + fwdSlip * denom) / radius;
  if (sliding && brakeMax > std::fabs(drive)) w = 0;
  rpm_ = w * rpmPerRadS;
  spinAngle_ = math::repeat(spinAngle_ + w * h * math::kRad2Deg, 360.0f);

  rb->addForceAtPosition(normal * load + fwd * fx + side * fy, point);

  hit_.point = point;
  hit_.normal = normal;
  hit_.forwardDir = fwd;
  hit_.sidewaysDir = side;
  hit_.force = load;
  hit_.forwardSlip = fwdSlip;
  hit_.sidewaysSlip = sideSlip;
  hit_.collider = ground.collider;
}

void WheelCollider::describe(Fields& f) {
  Component::describe(f);
  f("center", center)("radius", radius)("suspensionDistance", suspensionDistance)(
      "suspensionSpring", suspensionSpring)("mass", mass)("motorTorque", motorTorque)(
      "brakeTorque", brakeTorque)("steerAngle", steerAngle)("forwardFriction", forwardFriction)(
      "sidewaysFriction", sidewaysFriction)("slipBlendSpeed", slipBlendSpeed);
}

void WheelCollider::onEnable() {
  world_ = &gameObject().engine().service<PhysicsWorld>();
  world_->addWheel(*this);
}

void WheelCollider::onDisable() {
  if (world_) world_->removeWheel(*this);
  world_ = nullptr;
  grounded_ = false;
}

}  // namespace engine
