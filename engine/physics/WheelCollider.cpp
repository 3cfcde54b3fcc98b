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
      if (auto* rb = componentAs<Rigidbody>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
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
  // motor drives it, its brake lets go (on a slope it has to roll away) or something else
  // wakes it.
  const bool brakeEased = brakeTorque < lastBrake_;
  lastBrake_ = brakeTorque;
  if (rb->isSleeping()) {
    if (motorTorque == 0 && !brakeEased) return;
    rb->wakeUp();
  }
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
  // The wheel is a spinning mass: the motor turns it, the brake holds it back, and the tyre
  // couples it to the ground through the slip between its rim and the road.
  float w = omega_ + motorTorque / inertia * h;
  const float brakeStep = brakeTorque / inertia * h;
  const bool held = brakeTorque > 0 && std::fabs(w) <= brakeStep;  // the brake stops it
  w = math::moveTowards(w, 0.0f, brakeStep);
  if (!grounded_) {
    compression_ = 0;
    hit_ = WheelHit{};
    setSpin(w, h, rpmPerRadS);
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

  // Slip along and across the tyre. Both share one grip: each is measured against its own
  // curve's peak, so a spinning or locked wheel loses its side grip and the car slides.
  const float fwdPeak = std::max(forwardFriction.extremumSlip, 1e-4f);
  const float sidePeak = std::max(sidewaysFriction.extremumSlip, 1e-4f);
  const float sideSlip = vs / denom;
  const float ny = sideSlip / sidePeak;
  // The grip along the tyre for a slip speed (rim minus road) that remains after the step.
  auto grip = [&](float slipSpeed) {
    const float nx = slipSpeed / denom / fwdPeak;
    const float n = std::sqrt(nx * nx + ny * ny);
    return n > 0 ? (nx / n) * forwardFriction.evaluate(n * fwdPeak) * load : 0.0f;
  };
  // The grip changes the slip it acts on within the step: it slows the wheel (unless the brake
  // holds it) and speeds the body. Solve for the force that agrees with the slip it leaves, so
  // a light wheel on a long step neither overshoots nor reads a slip it never has.
  const float coupling = h * ((held ? 0.0f : radius * radius / inertia) + 1.0f / share);
  const float slipBefore = w * radius - vf;
  // Past its peak the curve falls, so a wheel pushed hard may both grip and slide; it takes
  // the grip when it can (the largest force that agrees), sliding only once it has broken away.
  const float dir = math::sign(slipBefore);
  const float most = std::fabs(slipBefore) / coupling;
  auto excess = [&](float f) { return dir * grip(slipBefore - dir * f * coupling) - f; };
  constexpr int kScan = 12;
  float lo = 0, hi = most;
  for (int k = kScan - 1; k >= 0; --k) {
    const float f = most * static_cast<float>(k) / kScan;
    if (excess(f) >= 0) {
      lo = f;
      hi = most * static_cast<float>(k + 1) / kScan;
      break;
    }
  }
  for (int i = 0; i < 12; ++i) {
    const float mid = 0.5f * (lo + hi);
    if (excess(mid) >= 0)
      lo = mid;
    else
      hi = mid;
  }
  float fx = dir * lo;
  const float slipAfter = slipBefore - fx * coupling;
  const float fwdSlip = slipAfter / denom;
  const float nx = fwdSlip / fwdPeak;
  const float combined = std::sqrt(nx * nx + ny * ny);
  float fy = combined > 0 ? -(ny / combined) * sidewaysFriction.evaluate(combined * sidePeak) * load
                          : 0.0f;
  // The side grip may not more than cancel the slide within the step.
  const float stopSide = std::fabs(vs) * share / h;
  fy = math::clamp(fy, -stopSide, stopSide);
  if (held) {
    // The brake takes the tyre's pull on the wheel up to what it has left this step.
    const float spare =
        std::max(brakeTorque - std::fabs(omega_ + motorTorque / inertia * h) * inertia / h, 0.0f);
    const float pull = fx * radius;
    if (std::fabs(pull) > spare) w -= math::sign(pull) * (std::fabs(pull) - spare) / inertia * h;
  } else {
    w -= fx * radius / inertia * h;
  }
  setSpin(w, h, rpmPerRadS);

  rb->addForceAtPosition(normal * load, point);
  // The tyre's pull acts where forceAppPointDistance puts it: raised toward the centre of mass
  // it rolls the body less (a bike or a tall car stays up in the turns).
  rb->addForceAtPosition(fwd * fx + side * fy, point + up * forceAppPointDistance);

  hit_.point = point;
  hit_.normal = normal;
  hit_.forwardDir = fwd;
  hit_.sidewaysDir = side;
  hit_.force = load;
  hit_.forwardSlip = fwdSlip;
  hit_.sidewaysSlip = sideSlip;
  hit_.collider = ground.collider;
}

void WheelCollider::setSpin(float w, float h, float rpmPerRadS) {
  omega_ = w;
  rpm_ = w * rpmPerRadS;
  spinAngle_ = math::repeat(spinAngle_ + w * h * math::kRad2Deg, 360.0f);
}

void WheelCollider::describe(Fields& f) {
  Component::describe(f);
  f("center", center)("radius", radius)("suspensionDistance", suspensionDistance)(
      "suspensionSpring", suspensionSpring)("mass", mass)("motorTorque", motorTorque)(
      "brakeTorque", brakeTorque)("steerAngle", steerAngle)("forwardFriction", forwardFriction)(
      "sidewaysFriction", sidewaysFriction)("slipBlendSpeed", slipBlendSpeed)(
      "forceAppPointDistance", forceAppPointDistance);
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
