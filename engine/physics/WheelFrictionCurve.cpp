/*
 * Evaluates tyre grip for a slip of either sign as a piecewise curve.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

float WheelFrictionCurve::evaluate(float slip) const {
  const float s = std::fabs(slip);
  float v;
  if (extremumSlip <= 0) {
    v = extremumValue;
  } else if (s <= extremumSlip) {
    // Rises from zero with a flat top at the extremum.
    const float t = s / extremumSlip;
    // With the default curve, slip 0.2 gives t = 0.5 and a value of 0.75.
    v = extremumValue * t * (2.0f - t);
  } else if (s < asymptoteSlip) {
    // The branch order guarantees a positive divisor here.
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    v = extremumValue + (asymptoteValue - extremumValue) * math::smoothStep(0, 1, t);
  } else {
    v = asymptoteValue;
  }
  return v * stiffness;
}

}  // namespace engine
