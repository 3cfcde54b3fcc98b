#pragma once
// A path computed on the navigation mesh: its corners and whether it reaches the target.

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };
SKYWAY_ENUM(NavMeshPathStatus, PathComplete, PathPartial, PathInvalid)

class NavMeshPath {
 public:
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void clearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  // Length along the corners.
  float length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += math::distance(corners[i - 1], corners[i]);
    return sum;
  }
};

}  // namespace engine
