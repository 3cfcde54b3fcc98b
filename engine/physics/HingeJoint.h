#pragma once
// Lets the connected bodies turn about `axis` only (an elbow or knee), optionally limited.

#include "engine/physics/Joint.h"
#include "engine/physics/JointLimits.h"

namespace engine {

class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  JointLimits limits;

  void describe(Fields& f) override;
};

}  // namespace engine
