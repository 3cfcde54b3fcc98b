#pragma once
// The ground contact of a WheelCollider during the last physics step.

#include "engine/core/Math.h"

namespace engine {

class Collider;

struct WheelHit {
  Vector3 point{0};
  Vector3 normal{0};
  Vector3 forwardDir{0};
  Vector3 sidewaysDir{0};
  float force = 0;  // suspension force along the normal, newtons
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Collider* collider = nullptr;
};

}  // namespace engine
