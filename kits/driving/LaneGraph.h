#pragma once
// The lanes traffic drives on, as the driving kit needs to see them: waypoints in driving order
// with the ways on from each. The game hands the kit its road network through this interface.

#include "engine/core/Math.h"

namespace driving {

class LaneGraph {
 public:
  virtual ~LaneGraph() = default;

  virtual int waypointCount() const = 0;
  virtual engine::Vector3 position(int waypoint) const = 0;
  // The lane's driving direction at the waypoint, unit length.
  virtual engine::Vector3 direction(int waypoint) const = 0;
  // How many ways lead on from the waypoint; way 0 is straight on in its own lane.
  virtual int wayCount(int waypoint) const = 0;
  // The `way`-th waypoint on; -1 when there is none.
  virtual int next(int waypoint, int way) const = 0;
  // The junction the step from `from` to `to` crosses, or -1 when it stays on its road (the
  // next waypoint of the lane, or a change to a neighbouring lane).
  virtual int junctionBetween(int from, int to) const = 0;
  // The closest waypoint whose lane heads within 90 degrees of `heading`; -1 when none.
  virtual int nearest(const engine::Vector3& position, const engine::Vector3& heading) const = 0;
};

}  // namespace driving
