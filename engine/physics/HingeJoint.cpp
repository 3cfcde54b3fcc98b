/*
 * Registers the hinge type under Joint and describes its limits after the base fields.
 */
#include "engine/physics/HingeJoint.h"

namespace engine {

SKYWAY_REGISTER(HingeJoint).base<Joint>();

void HingeJoint::describe(Fields& f) {
  Joint::describe(f);
  f("useLimits", useLimits)("limits", limits);
}

}  // namespace engine
