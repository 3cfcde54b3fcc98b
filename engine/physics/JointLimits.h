#pragma once
// Angle limits of a hinge, in degrees around its axis.

#include "engine/core/Fields.h"

namespace engine {

struct JointLimits {
  float min = 0;
  float max = 0;
  void describe(Fields& f) { f("min", min)("max", max); }
};

}  // namespace engine
