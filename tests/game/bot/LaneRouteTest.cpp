// Routes over a small city's lanes: a grid of three by three junctions 70 m apart with two
// lanes each way, traffic on the right, as the city generator lays out its roads.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "game/bot/LaneRoute.h"
#include "game/city/RoadNetwork.h"
#include "game/vehicles/CityLaneGraph.h"

namespace {

using bot::LaneRoute;
using engine::Vector3;

constexpr float kPitch = 70;
constexpr float kLaneWidth = 3.5f;

CityLaneGraph grid() {
  city::RoadNetwork net;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) net.addJunction({i * kPitch, 0, j * kPitch});
  auto at = [](int i, int j) { return j * 3 + i; };
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 2; ++i) net.addSegment(at(i, j), at(i + 1, j), 2, kLaneWidth, 10);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) net.addSegment(at(i, j), at(i, j + 1), 2, kLaneWidth, 10);
  net.connectJunctions();
  return CityLaneGraph(std::move(net));
}

float flatDistance(const Vector3& a, const Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

struct RouteCase {
  const char* name;
  Vector3 from, heading, target;
  float maxLength;  // a shorter way exists no more than this long
  float minLength;  // going round the block when the target lies behind
};

void PrintTo(const RouteCase& k, std::ostream* os) {
  *os << k.name;
}

class LaneRoutes : public ::testing::TestWithParam<RouteCase> {};

// Parked on the kerb of the road x = 70 facing north (its lanes heading north lie east of the
// centre line): points ahead, behind, round corners.
const RouteCase kRoutes[] = {
    {"AheadOnTheSameRoad", {78, 0, 20}, {0, 0, 1}, {70, 0, 50}, 40, 20},
    {"RoundTheCornerToTheRight", {78, 0, 20}, {0, 0, 1}, {105, 0, 70}, 100, 50},
    {"RoundTheCornerToTheLeft", {78, 0, 20}, {0, 0, 1}, {35, 0, 70}, 110, 60},
    {"BehindItRoundTheBlock", {78, 0, 40}, {0, 0, 1}, {70, 0, 20}, 320, 150},
};

TEST_P(LaneRoutes, KeepToLanesTheWayTrafficGoesAndPassTheTarget) {
  const RouteCase& k = GetParam();
  const CityLaneGraph lanes = grid();
  std::string why;
  auto route = LaneRoute::plan(lanes, k.from, k.heading, k.target, why);
  ASSERT_TRUE(route) << why;
  ASSERT_GE(route->points.size(), 3u);
  // Starts ahead of the car, in the lane beside it.
  EXPECT_GT(route->points.front().z, k.from.z);
  EXPECT_LT(std::fabs(route->points.front().x - k.from.x), 6.0f);
  // Passes the target within a lane's half width of the centre line it lies on.
  EXPECT_LT(route->passDistance, kLaneWidth * 0.5f + 0.01f);
  EXPECT_LT(flatDistance(route->points[route->passIndex], k.target), kLaneWidth * 0.5f + 0.01f);
  const float length = route->lengthTo(route->passIndex);
  EXPECT_LT(length, k.maxLength);
  EXPECT_GT(length, k.minLength);
  // Every point but the one beside the target is a lane waypoint, and every step between two of
  // them heads the way the lane it starts from drives (no wrong way, no turning back).
  for (size_t i = 0; i + 1 < route->points.size(); ++i) {
    if (i == route->passIndex || i + 1 == route->passIndex) continue;
    const int w = lanes.nearest(route->points[i], route->points[i + 1] - route->points[i]);
    ASSERT_GE(w, 0);
    EXPECT_LT(flatDistance(lanes.position(w), route->points[i]), 0.01f) << i;
    const Vector3 step = route->points[i + 1] - route->points[i];
    EXPECT_GT(glm::dot(glm::normalize(Vector3{step.x, 0, step.z}), lanes.direction(w)), 0.0f) << i;
  }
  // And it runs on a little past the target.
  EXPECT_EQ(route->points.size(), route->passIndex + 1 + LaneRoute::kRunOn);
}

INSTANTIATE_TEST_SUITE_P(Grid, LaneRoutes, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LaneRoute, SaysWhyWhenNoLaneLiesAheadOrNearTheTarget) {
  const CityLaneGraph lanes = grid();
  std::string why;
  // Far out of town: no lane ahead.
  EXPECT_FALSE(LaneRoute::plan(lanes, {500, 0, 500}, {0, 0, 1}, {70, 0, 50}, why));
  EXPECT_NE(why.find("no lane ahead"), std::string::npos) << why;
  // In the middle of a block, far from every road.
  why.clear();
  EXPECT_FALSE(LaneRoute::plan(lanes, {78, 0, 20}, {0, 0, 1}, {35, 0, 35}, why));
  EXPECT_NE(why.find("passes near"), std::string::npos) << why;
  // A city without lanes.
  why.clear();
  EXPECT_FALSE(
      LaneRoute::plan(CityLaneGraph(city::RoadNetwork{}), {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
