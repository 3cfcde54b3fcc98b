#pragma once
// What the car and bike switchboards share: a vehicle's removal after use, taken once, and a
// random clip from a list of voice lines.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class Component;
}

class SwitchboardTools {
 public:
  // Removes the vehicle `self` sits on 5 s from now and takes it off the scene registry's
  // vehicle count, when it is to be removed after use and was not already.
  static void destroyAfterUse(engine::Component& self, bool destroyedAfterUse, bool& isDestroyed);
  // A clip picked uniformly from `clips`; null for an empty list.
  static std::shared_ptr<engine::AudioClip> randomClip(
      const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
};
