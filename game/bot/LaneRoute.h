#pragma once
// A way over the city's lanes to a point on the road, as a driver who knows the streets would
// pick it: from the lane the vehicle stands in or beside, ahead of it and heading its way,
// along lanes and through junctions the way traffic may go (no U-turns, no wrong-way lanes),
// to the stretch of lane that passes closest to the point, and a little on past it so the
// vehicle arrives rolling straight.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace driving {
class LaneGraph;
}

namespace bot {

struct LaneRoute {
  std::vector<engine::Vector3> points;  // in driving order
  size_t passIndex = 0;                 // the point closest to the target
  float passDistance = 0;               // how far that point lies from the target

  // Length along the points up to `index`.
  float lengthTo(size_t index) const;

  // Plans from a vehicle at `from` heading along `heading` to `target`. Nothing, with `why`,
  // when no lane lies ahead of the vehicle or none of the lanes it can reach comes near the
  // target.
  static std::optional<LaneRoute> plan(const driving::LaneGraph& lanes, const engine::Vector3& from,
                                       const engine::Vector3& heading,
                                       const engine::Vector3& target, std::string& why);

  static constexpr float kNearTarget = 8.0f;   // a lane farther than this from it does not reach it
  static constexpr float kLaneChangeCost = 6;  // metres a lane change is worth avoiding
  static constexpr int kRunOn = 2;             // waypoints kept past the target
};

}  // namespace bot
