#pragma once
// The answer of a nearest-point or raycast query on the navigation mesh.

#include "engine/core/Math.h"

namespace engine {

struct NavMeshHit {
  Vector3 position{0};
  Vector3 normal{0};
  float distance = 0;
  int mask = 0;  // 1 << area of the polygon found
  bool hit = false;
};

}  // namespace engine
