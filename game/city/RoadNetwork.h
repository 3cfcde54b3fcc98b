#pragma once
// The city's roads as traffic sees them: junctions, the road segments between them and, along
// every lane, waypoints a driver follows. Traffic drives on the right. A waypoint's `next` list
// starts with the way straight on in its own lane; after it come the lane changes and, at the
// end of a lane, the ways through the junction (straight, right, left, each with the lane it
// keeps to first; never back the way it came). Without U-turns a city needs a junction of
// three or more roads somewhere for every lane to reach every other: one block alone is two
// one-way rings.

#include <vector>

#include "engine/core/Math.h"

namespace city {

struct RoadJunction {
  engine::Vector3 position{0};
};

struct RoadSegment {
  int from = -1, to = -1;  // junctions
  float width = 0;         // kerb to kerb
  int lanesPerDirection = 0;
};

struct RoadLane {
  int segment = -1;
  bool forward = true;  // drives from the segment's `from` junction to its `to` junction
  int index = 0;        // 0 next to the centre line, outwards from there
  int fromJunction = -1, toJunction = -1;
  engine::Vector3 direction{0};
  std::vector<int> waypoints;  // in driving order
};

struct LaneWaypoint {
  engine::Vector3 position{0};
  engine::Vector3 direction{0};  // the lane's driving direction, unit length
  int lane = -1;
  std::vector<int> next;
};

class RoadNetwork {
 public:
  int addJunction(const engine::Vector3& position);
  // A two-way road between two junctions with `lanesPerDirection` lanes of `laneWidth` each
  // way; the lane waypoints are at most `spacing` apart, from kerb line to kerb line of the
  // junctions it joins.
  int addSegment(int from, int to, int lanesPerDirection, float laneWidth, float spacing);
  // Links lane ends through every junction; call once all segments are in.
  void connectJunctions();

  const std::vector<RoadJunction>& junctions() const { return junctions_; }
  const std::vector<RoadSegment>& segments() const { return segments_; }
  const std::vector<RoadLane>& lanes() const { return lanes_; }
  const std::vector<LaneWaypoint>& waypoints() const { return waypoints_; }
  size_t waypointCount() const { return waypoints_.size(); }
  const LaneWaypoint& waypoint(int id) const { return waypoints_[static_cast<size_t>(id)]; }

  // The `choice`-th way on from a waypoint (0: straight on in its lane); -1 when there is none.
  int nextWaypoint(int id, int choice = 0) const;
  engine::Vector3 laneDirection(int id) const;
  // The closest waypoint, or -1 in an empty network. With a direction, only waypoints whose
  // lane heads within 90 degrees of it count (the right side of the road for that heading).
  int nearestWaypoint(const engine::Vector3& position) const;
  int nearestWaypoint(const engine::Vector3& position, const engine::Vector3& heading) const;
  // Which waypoints can be driven to from `id`.
  std::vector<bool> reachableFrom(int id) const;

 private:
  std::vector<RoadJunction> junctions_;
  std::vector<RoadSegment> segments_;
  std::vector<RoadLane> lanes_;
  std::vector<LaneWaypoint> waypoints_;
};

}  // namespace city
