#include "kits/driving/BikePhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

SKYWAY_REGISTER_AS(driving::BikePhysics, "driving.BikePhysics").base<driving::VehiclePhysics>();

namespace driving {

namespace math = engine::math;
using engine::Vector3;

void BikePhysics::describe(engine::Fields& f) {
  VehiclePhysics::describe(f);
  f("leanModel", leanModel)("maxLeanAngle", maxLeanAngle)("leanFullSpeed", leanFullSpeed)(
      "leanSpeed", leanSpeed)("uprightStrength", uprightStrength)("uprightDamping", uprightDamping);
}

float BikePhysics::roll() const {
  const engine::Transform& t = transform();
  // The angle of the bike's up axis from the vertical, measured about its heading.
  const Vector3 fwd = t.forward();
  const Vector3 flatUp = math::normalized(math::projectOnPlane(math::kUp, fwd));
  if (math::sqrMagnitude(flatUp) == 0) return 0;
  return math::signedAngle(flatUp, t.up(), fwd) * -1.0f;
}

void BikePhysics::stepVehicle(float dt) {
  engine::Rigidbody* rb = body();
  if (!rb) return;
  const engine::Transform& t = transform();
  const Vector3 fwd = t.forward();
  // Righting: a spring and damper about the heading, scaled by the roll inertia so the tuning
  // does not depend on the bike's mass.
  const float rollRad = roll() * math::kDeg2Rad;
  const float rollRate = glm::dot(rb->angularVelocity(), fwd);
  // Rolling happens about the tyres' contact line, so the inertia there counts: the body's own
  // plus its mass at the height of its centre above the road.
  float h = 0.6f;
  int grounded = 0;
  float contact = 0;
  for (const VehicleWheel& w : wheels) {
    engine::WheelHit hit;
    if (w.collider && w.collider->getGroundHit(hit)) {
      contact += glm::dot(rb->worldCenterOfMass() - hit.point, t.up());
      ++grounded;
    }
  }
  if (grounded > 0) h = math::clamp(contact / static_cast<float>(grounded), 0.1f, 1.5f);
  const float rollInertia = std::max(rb->inertiaTensor().z + rb->mass() * h * h, 1e-3f);
  // Held to what a rider can do: a bike knocked flat comes up again slowly instead of being
  // flung about by a torque that grows with the fall.
  const float accel = math::clamp(uprightStrength * rollRad - uprightDamping * rollRate,
                                  -kMaxRighting, kMaxRighting);
  if (std::isfinite(accel)) rb->addTorque(fwd * (accel * rollInertia));

  const float wanted = -math::clamp(steer, -1.0f, 1.0f) * maxLeanAngle *
                       (leanFullSpeed > 0 ? math::clamp01(speed() / leanFullSpeed) : 1.0f);
  lean_ = math::moveTowards(lean_, wanted, leanSpeed * dt);
  if (leanModel) leanModel->transform().setLocalRotation(math::angleAxis(lean_, math::kForward));
}

}  // namespace driving
