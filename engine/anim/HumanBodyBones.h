#pragma once
// The bones of a human rig that game code asks for by meaning rather than by object name.

#include "engine/core/Fields.h"

namespace engine {

enum class HumanBodyBones {
  Hips,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  LeftToes,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  RightToes
};
SKYWAY_ENUM(HumanBodyBones, Hips, Spine, Chest, UpperChest, Neck, Head, LeftShoulder, LeftUpperArm,
            LeftLowerArm, LeftHand, RightShoulder, RightUpperArm, RightLowerArm, RightHand,
            LeftUpperLeg, LeftLowerLeg, LeftFoot, LeftToes, RightUpperLeg, RightLowerLeg, RightFoot,
            RightToes)

}  // namespace engine
