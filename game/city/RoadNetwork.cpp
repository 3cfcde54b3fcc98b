#include "game/city/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace city {

using engine::Vector3;

namespace {

// Right of a heading, seen from above with y up and z forward.
Vector3 rightOf(const Vector3& d) {
  return Vector3(d.z, 0, -d.x);
}

}  // namespace

int RoadNetwork::addJunction(const Vector3& position) {
  junctions_.push_back({position});
  return static_cast<int>(junctions_.size()) - 1;
}

int RoadNetwork::addSegment(int from, int to, int lanesPerDirection, float laneWidth,
                            float spacing) {
  const int segment = static_cast<int>(segments_.size());
  const float width = 2.0f * static_cast<float>(lanesPerDirection) * laneWidth;
  segments_.push_back({from, to, width, lanesPerDirection});
  const Vector3 a = junctions_[static_cast<size_t>(from)].position;
  const Vector3 b = junctions_[static_cast<size_t>(to)].position;
  for (int way = 0; way < 2; ++way) {
    const bool forward = way == 0;
    const Vector3 start = forward ? a : b, end = forward ? b : a;
    const Vector3 d = glm::normalize(end - start);
    // Lanes begin and end where the crossing road's kerb line is, outside the junction box.
    const Vector3 first = start + d * (width * 0.5f), last = end - d * (width * 0.5f);
    const float length = glm::length(last - first);
    const int points = std::max(2, static_cast<int>(std::ceil(length / std::max(spacing, 0.5f))) + 1);
    for (int k = 0; k < lanesPerDirection; ++k) {
      RoadLane lane;
      lane.segment = segment;
      lane.forward = forward;
      lane.index = k;
      lane.fromJunction = forward ? from : to;
      lane.toJunction = forward ? to : from;
      lane.direction = d;
      const Vector3 offset = rightOf(d) * ((static_cast<float>(k) + 0.5f) * laneWidth);
      const int laneId = static_cast<int>(lanes_.size());
      for (int p = 0; p < points; ++p) {
        const float t = static_cast<float>(p) / static_cast<float>(points - 1);
        LaneWaypoint w;
        w.position = first + (last - first) * t + offset;
        w.direction = d;
        w.lane = laneId;
        lane.waypoints.push_back(static_cast<int>(waypoints_.size()));
        waypoints_.push_back(std::move(w));
      }
      for (size_t p = 0; p + 1 < lane.waypoints.size(); ++p)
        waypoints_[static_cast<size_t>(lane.waypoints[p])].next.push_back(lane.waypoints[p + 1]);
      lanes_.push_back(std::move(lane));
    }
    // Lane changes: from each point to the next point of the neighbouring lanes.
    const size_t firstLane = lanes_.size() - static_cast<size_t>(lanesPerDirection);
    for (int k = 0; k < lanesPerDirection; ++k) {
      const RoadLane& lane = lanes_[firstLane + static_cast<size_t>(k)];
      for (int side : {k - 1, k + 1}) {
        if (side < 0 || side >= lanesPerDirection) continue;
        const RoadLane& other = lanes_[firstLane + static_cast<size_t>(side)];
        for (size_t p = 0; p + 1 < lane.waypoints.size(); ++p)
          waypoints_[static_cast<size_t>(lane.waypoints[p])].next.push_back(other.waypoints[p + 1]);
      }
    }
  }
  return segment;
}

void RoadNetwork::connectJunctions() {
  for (const RoadLane& in : lanes_) {
    // (turn, not the lane that turn keeps to, first waypoint): straight on first, then right,
    // then left; within a turn the lane it keeps to first. Every lane of a way out is listed,
    // so a lane whose only entry is a turn into its neighbour (leaving a corner) is reachable.
    std::vector<std::tuple<int, int, int>> exits;
    for (const RoadLane& out : lanes_) {
      if (out.fromJunction != in.toJunction || out.segment == in.segment) continue;
      const int outCount = segments_[static_cast<size_t>(out.segment)].lanesPerDirection;
      const float straight = glm::dot(in.direction, out.direction);
      const float right = glm::dot(rightOf(in.direction), out.direction);
      int turn, kept;
      if (straight > 0.5f) {
        turn = 0;
        kept = std::min(in.index, outCount - 1);
      } else if (right > 0) {
        turn = 1;  // right turns keep to the kerb-side lane
        kept = outCount - 1;
      } else {
        turn = 2;  // left turns keep to the lane next to the centre line
        kept = 0;
      }
      exits.emplace_back(turn, std::abs(out.index - kept), out.waypoints.front());
    }
    std::sort(exits.begin(), exits.end());
    auto& next = waypoints_[static_cast<size_t>(in.waypoints.back())].next;
    for (const auto& [turn, away, id] : exits) next.push_back(id);
  }
}

int RoadNetwork::nextWaypoint(int id, int choice) const {
  if (id < 0 || id >= static_cast<int>(waypoints_.size()) || choice < 0) return -1;
  const auto& next = waypoints_[static_cast<size_t>(id)].next;
  return choice < static_cast<int>(next.size()) ? next[static_cast<size_t>(choice)] : -1;
}

Vector3 RoadNetwork::laneDirection(int id) const {
  if (id < 0 || id >= static_cast<int>(waypoints_.size())) return Vector3{0};
  return waypoints_[static_cast<size_t>(id)].direction;
}

int RoadNetwork::nearestWaypoint(const Vector3& position) const {
  return nearestWaypoint(position, Vector3{0});
}

int RoadNetwork::nearestWaypoint(const Vector3& position, const Vector3& heading) const {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  const Vector3 flatHeading(heading.x, 0, heading.z);
  const bool filter = glm::length(flatHeading) > 1e-6f;
  for (size_t i = 0; i < waypoints_.size(); ++i) {
    const LaneWaypoint& w = waypoints_[i];
    if (filter && glm::dot(w.direction, flatHeading) <= 0) continue;
    const Vector3 d = w.position - position;
    const float distance = d.x * d.x + d.z * d.z;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::vector<bool> RoadNetwork::reachableFrom(int id) const {
  std::vector<bool> seen(waypoints_.size(), false);
  if (id < 0 || id >= static_cast<int>(waypoints_.size())) return seen;
  std::vector<int> open{id};
  seen[static_cast<size_t>(id)] = true;
  while (!open.empty()) {
    const int at = open.back();
    open.pop_back();
    for (int n : waypoints_[static_cast<size_t>(at)].next)
      if (!seen[static_cast<size_t>(n)]) {
        seen[static_cast<size_t>(n)] = true;
        open.push_back(n);
      }
  }
  return seen;
}

}  // namespace city
