#pragma once
// A spring and damper with a rest position, as wheel suspensions and hinge springs use.

#include "engine/core/Fields.h"

namespace engine {

struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  // Wheels: where along the travel the wheel rests under the body's weight (0 = fully
  // extended, 1 = fully compressed). Hinges: target angle in degrees.
  float targetPosition = 0.5f;

  void describe(Fields& f) {
    f("spring", spring)("damper", damper)("targetPosition", targetPosition);
  }
};

}  // namespace engine
