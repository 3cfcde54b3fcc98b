#include "game/bot/LaneRoute.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "kits/driving/LaneGraph.h"

namespace bot {
namespace {

using engine::Vector3;

using engine::math::flat;

using engine::math::flatDistance;

// The point of segment a-b closest to p, on the ground plane.
Vector3 closestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  const Vector3 ab = flat(b - a);
  const float len2 = glm::dot(ab, ab);
  if (len2 < 1e-6f) return a;
  const float t = std::clamp(glm::dot(flat(p - a), ab) / len2, 0.0f, 1.0f);
  return a + (b - a) * t;
}

// The waypoint to join: ahead of the vehicle, heading its way, the nearest such. A vehicle
// knocked askew (across the road, on the pavement) takes the nearest lane heading roughly its
// way instead, and the driver turns onto it.
int joinWaypoint(const driving::LaneGraph& lanes, const Vector3& from, const Vector3& heading) {
  struct Pass {
    float minAhead, maxAhead, minDot, maxSide;
  };
  for (const Pass& k : {Pass{3.0f, 30.0f, 0.7f, 12.0f}, Pass{0.0f, 40.0f, 0.0f, 25.0f}}) {
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int w = 0; w < lanes.waypointCount(); ++w) {
      const Vector3 rel = flat(lanes.position(w) - from);
      const float ahead = glm::dot(rel, heading);
      if (ahead < k.minAhead || ahead > k.maxAhead) continue;
      if (glm::dot(lanes.direction(w), heading) < k.minDot) continue;
      const float side = glm::length(rel - heading * ahead);
      if (side > k.maxSide) continue;
      // Sideways distance costs more than distance ahead: the lane beside, not one far down.
      const float score = ahead + side * 2.0f;
      if (score < bestScore) {
        bestScore = score;
        best = w;
      }
    }
    if (best >= 0) return best;
  }
  return -1;
}

}  // namespace

float LaneRoute::lengthTo(size_t index) const {
  float length = 0;
  for (size_t i = 1; i <= index && i < points.size(); ++i)
    length += flatDistance(points[i - 1], points[i]);
  return length;
}

std::optional<LaneRoute> LaneRoute::plan(const driving::LaneGraph& lanes, const Vector3& from,
                                         const Vector3& headingIn, const Vector3& target,
                                         std::string& why) {
  const Vector3 heading =
      glm::length(flat(headingIn)) > 1e-4f ? glm::normalize(flat(headingIn)) : Vector3{0, 0, 1};
  const int n = lanes.waypointCount();
  if (n == 0) {
    why = "the city has no lanes";
    return std::nullopt;
  }
  const int start = joinWaypoint(lanes, from, heading);
  if (start < 0) {
    why = fmt::format("no lane ahead of ({:.0f}, {:.0f}) heading its way ({:.2f}, {:.2f})", from.x,
                      from.z, heading.x, heading.z);
    return std::nullopt;
  }

  // Shortest way over the lanes from the joining waypoint to every other.
  const float inf = std::numeric_limits<float>::max();
  std::vector<float> cost(static_cast<size_t>(n), inf);
  std::vector<int> previous(static_cast<size_t>(n), -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  cost[static_cast<size_t>(start)] = 0;
  open.push({0.0f, start});
  while (!open.empty()) {
    const auto [c, w] = open.top();
    open.pop();
    if (c > cost[static_cast<size_t>(w)]) continue;
    for (int way = 0; way < lanes.wayCount(w); ++way) {
      const int v = lanes.next(w, way);
      if (v < 0) continue;
      // Way 0 keeps to the lane; a step into the neighbouring lane of the same road is a change.
      const bool change = way > 0 && lanes.junctionBetween(w, v) < 0;
      const float step =
          flatDistance(lanes.position(w), lanes.position(v)) + (change ? kLaneChangeCost : 0.0f);
      if (c + step < cost[static_cast<size_t>(v)]) {
        cost[static_cast<size_t>(v)] = c + step;
        previous[static_cast<size_t>(v)] = w;
        open.push({c + step, v});
      }
    }
  }

  // The stretch of lane (a waypoint and the next one straight on) passing closest to the
  // target; of stretches about as close, the one reached soonest.
  int bestFrom = -1;
  Vector3 bestPoint{0};
  float bestScore = inf, bestGap = inf;
  for (int w = 0; w < n; ++w) {
    if (cost[static_cast<size_t>(w)] == inf) continue;
    if (flatDistance(lanes.position(w), target) > 20.0f) continue;
    const int v = lanes.next(w, 0);
    if (v < 0) continue;
    const Vector3 c = closestOnSegment(lanes.position(w), lanes.position(v), target);
    const float gap = flatDistance(c, target);
    const float score = gap + cost[static_cast<size_t>(w)] * 0.002f;
    if (score < bestScore) {
      bestScore = score;
      bestGap = gap;
      bestFrom = w;
      bestPoint = c;
    }
  }
  if (bestFrom < 0 || bestGap > kNearTarget) {
    why = fmt::format("no lane it can reach passes near ({:.0f}, {:.0f})", target.x, target.z);
    return std::nullopt;
  }

  std::vector<int> chain;
  for (int w = bestFrom; w >= 0; w = previous[static_cast<size_t>(w)]) chain.push_back(w);
  std::reverse(chain.begin(), chain.end());
  LaneRoute route;
  for (int w : chain) route.points.push_back(lanes.position(w));
  if (flatDistance(route.points.back(), bestPoint) > 0.05f) route.points.push_back(bestPoint);
  route.passIndex = route.points.size() - 1;
  route.passDistance = bestGap;
  int on = lanes.next(bestFrom, 0);
  for (int k = 0; k < kRunOn && on >= 0; ++k, on = lanes.next(on, 0))
    route.points.push_back(lanes.position(on));
  return route;
}

}  // namespace bot
