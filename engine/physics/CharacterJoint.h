#pragma once
// A ball joint with a twist range about `axis` and a swing cone (a shoulder or hip), for
// ragdolls. Angles in degrees.

#include "engine/physics/Joint.h"

namespace engine {

class CharacterJoint : public Joint {
 public:
  Vector3 swingAxis{0, 1, 0};  // local; with `axis` it fixes the cone's frame
  float lowTwistLimit = -20.0f;
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;

  void describe(Fields& f) override;
};

}  // namespace engine
