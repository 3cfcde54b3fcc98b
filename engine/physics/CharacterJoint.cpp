/*
 * Registers the joint type under Joint and describes its swing axis and limits after the base
 * fields.
 */
#include "engine/physics/CharacterJoint.h"

namespace engine {

SKYWAY_REGISTER(CharacterJoint).base<Joint>();

void CharacterJoint::describe(Fields& f) {
  Joint::describe(f);
  f("swingAxis", swingAxis)("lowTwistLimit", lowTwistLimit)("highTwistLimit", highTwistLimit)(
      "swing1Limit", swing1Limit)("swing2Limit", swing2Limit);
}

}  // namespace engine
