#pragma once
// Tyre grip against slip: rises to the extremum, falls to the asymptote, then stays flat. The
// value is a multiple of the wheel's load, scaled by stiffness.

#include "engine/core/Fields.h"

namespace engine {

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // Grip factor at |slip|, including stiffness.
  float evaluate(float slip) const;
  void describe(Fields& f) {
    f("extremumSlip", extremumSlip)("extremumValue", extremumValue)("asymptoteSlip", asymptoteSlip)(
        "asymptoteValue", asymptoteValue)("stiffness", stiffness);
  }
};

}  // namespace engine
