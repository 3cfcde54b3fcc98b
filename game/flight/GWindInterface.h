#pragma once
// A provider of the program-wide wind.

#include "engine/core/Math.h"

namespace game {

class GWindInterface {
 public:
  virtual ~GWindInterface() = default;
  virtual engine::Vector3 windAtImplementation(const engine::Vector3& position) = 0;
};

}  // namespace game
