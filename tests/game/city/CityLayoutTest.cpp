// The city plan: the same seed gives the same city and another seed another; buildings stay on
// their blocks; every lane can be driven to from every other; the airstrip is long and wide
// enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/city/CityLayout.h"

namespace {

using city::CityBox;
using city::CityLayout;
using city::CitySettings;
using engine::Vector3;

// Checks the city plan as plain data, with no engine: each test generates a layout from settings
// and a seed, then measures its boxes or walks its road network. Empty braces mean the default
// settings, and the last test sets its own. The network is read by index, from waypoint to lane to
// segment to junction. The box comparison is exact and goes in order, so equal boxes in another
// order count as different and two empty lists count as equal.
bool sameBoxes(const std::vector<CityBox>& a, const std::vector<CityBox>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].center != b[i].center || a[i].size != b[i].size || a[i].color != b[i].color)
      return false;
  return true;
}

TEST(CityLayout, TheSameSeedGivesTheSameCity) {
  const CityLayout a = CityLayout::generate({}, 42), b = CityLayout::generate({}, 42);
  EXPECT_TRUE(sameBoxes(a.buildings, b.buildings));
  EXPECT_TRUE(sameBoxes(a.obstacles, b.obstacles));
  // The loop uses the indices of one network on the other, so the counts must agree before it
  // starts.
  ASSERT_EQ(a.roadNetwork.waypointCount(), b.roadNetwork.waypointCount());
  for (size_t i = 0; i < a.roadNetwork.waypointCount(); ++i) {
    EXPECT_EQ(a.roadNetwork.waypoint(static_cast<int>(i)).position,
              b.roadNetwork.waypoint(static_cast<int>(i)).position);
    // The order of the links matters as well as their targets, since nextWaypoint picks a link by
    // its place in this list.
    EXPECT_EQ(a.roadNetwork.waypoint(static_cast<int>(i)).next,
              b.roadNetwork.waypoint(static_cast<int>(i)).next);
  }
}

TEST(CityLayout, AnotherSeedGivesAnotherCity) {
  const CityLayout a = CityLayout::generate({}, 1), b = CityLayout::generate({}, 2);
  EXPECT_FALSE(sameBoxes(a.buildings, b.buildings));
  // What the game relies on stays put: the spawn, the arena, the strip.
  EXPECT_EQ(a.playerSpawn, b.playerSpawn);
  EXPECT_EQ(a.arenaCenter, b.arenaCenter);
  EXPECT_EQ(a.strip.center, b.strip.center);
}

TEST(CityLayout, BuildingsVaryInHeightAndColour) {
  const CityLayout c = CityLayout::generate({}, 7);
  // The sets keep distinct values by exact comparison, so two heights that differ by a fraction
  // count as two.
  std::set<float> heights;
  std::set<std::tuple<float, float, float>> colours;
  for (const CityBox& b : c.buildings) {
    heights.insert(b.size.y);
    colours.insert({b.color.r, b.color.g, b.color.b});
  }
  EXPECT_GT(c.buildings.size(), 60u);
  EXPECT_GT(heights.size(), 8u);
  EXPECT_GT(colours.size(), 20u);
  for (const CityBox& b : c.buildings) {
    EXPECT_GE(b.size.y, 2.0f);  // rooftop structures are the lowest
    // Rooftop structures are in the same list as the buildings under them, so a top may rise up to
    // 6 above the height limit.
    EXPECT_LE(b.max().y, c.settings.maxHeight + 6.0f);
  }
}

TEST(CityLayout, BuildingsStandOnTheirBlocksBehindTheSidewalk) {
  const CityLayout c = CityLayout::generate({}, 3);
  const float sw = c.settings.sidewalkWidth;
  for (const CityBox& b : c.buildings) {
    // Looks for a block whose pavement, narrowed by the sidewalk on all four sides, holds the
    // whole building. With a pavement from x = 0 to 50 and a sidewalk of 3, the building must lie
    // between 3 and 47. Height plays no part, and the small margin absorbs rounding. A building
    // that reaches over two blocks fits in neither and fails.
    const auto inside = std::find_if(c.blocks.begin(), c.blocks.end(), [&](const city::CityBlock& k) {
      const Vector3 lo = k.pavement.min() + Vector3(sw, 0, sw), hi = k.pavement.max() - Vector3(sw, 0, sw);
      return b.min().x >= lo.x - 1e-3f && b.max().x <= hi.x + 1e-3f && b.min().z >= lo.z - 1e-3f &&
             b.max().z <= hi.z + 1e-3f;
    });
    EXPECT_NE(inside, c.blocks.end()) << "building at " << b.center.x << ", " << b.center.z;
  }
}

TEST(CityLayout, EveryLaneWaypointCanBeReachedFromEveryOther) {
  const CityLayout c = CityLayout::generate({}, 5);
  const city::RoadNetwork& net = c.roadNetwork;
  ASSERT_GT(net.waypointCount(), 500u);
  // Strongly connected: everything is reachable from a few starts spread over the network...
  for (int start : {0, static_cast<int>(net.waypointCount() / 3), static_cast<int>(net.waypointCount() - 1)}) {
    // The result has one flag for each waypoint, so the number of set flags must equal the
    // waypoint count. Links run one way, so reaching everything from one start does not show that
    // the start can be reached again, which is why several are tried.
    const std::vector<bool> seen = net.reachableFrom(start);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(net.waypointCount()))
        << "from " << start;
  }
  // ...and every waypoint leads on somewhere.
  for (size_t i = 0; i < net.waypointCount(); ++i)
    EXPECT_FALSE(net.waypoint(static_cast<int>(i)).next.empty());
}

TEST(CityLayout, LanesDriveOnTheRightAndTurnWithoutUTurns) {
  const CityLayout c = CityLayout::generate({}, 5);
  const city::RoadNetwork& net = c.roadNetwork;
  for (const city::RoadLane& lane : net.lanes()) {
    const city::RoadSegment& seg = net.segments()[static_cast<size_t>(lane.segment)];
    const Vector3 a = net.junctions()[static_cast<size_t>(seg.from)].position;
    const Vector3 b = net.junctions()[static_cast<size_t>(seg.to)].position;
    const Vector3 mid = (a + b) * 0.5f;
    // A quarter turn to the right as seen from above: heading (0, 0, 1) gives (1, 0, 0), and
    // heading (1, 0, 0) gives (0, 0, -1).
    const Vector3 right(lane.direction.z, 0, -lane.direction.x);
    for (int id : lane.waypoints) {
      const city::LaneWaypoint& w = net.waypoint(id);
      EXPECT_EQ(w.direction, lane.direction);
      // The dot product is the signed distance to the right of the road's centre line. The part
      // along the road drops out, so the midpoint serves for waypoints at either end.
      EXPECT_GT(glm::dot(w.position - mid, right), 0) << "lane on the left of its road";
    }
    // The first way on is straight on in the same lane.
    const int first = lane.waypoints.front();
    // Choice 0 is the first link in the list. The lane needs at least two waypoints for this to
    // hold.
    EXPECT_EQ(net.nextWaypoint(first, 0), lane.waypoints[1]);
    // At the lane's end nothing leads back along its own road.
    for (int n : net.waypoint(lane.waypoints.back()).next)
      EXPECT_NE(net.lanes()[static_cast<size_t>(net.waypoint(n).lane)].segment, lane.segment);
  }
  // A choice past the last link and a negative waypoint both give -1 instead of an index.
  EXPECT_EQ(net.nextWaypoint(0, 99), -1);
  EXPECT_EQ(net.nextWaypoint(-1), -1);
}

TEST(CityLayout, NearestWaypointWithAHeadingPicksThatSideOfTheRoad) {
  const CityLayout c = CityLayout::generate({}, 5);
  const city::RoadNetwork& net = c.roadNetwork;
  const city::LaneWaypoint& some = net.waypoint(static_cast<int>(net.waypointCount() / 2));
  const int same = net.nearestWaypoint(some.position + Vector3(0, 0, 0), some.direction);
  // Same spot, opposite heading: the waypoint right there must be passed over for one in a lane
  // that runs the other way.
  const int opposite = net.nearestWaypoint(some.position, -some.direction);
  // A dot product of 0.99 between unit directions allows about 8 degrees of difference.
  EXPECT_GT(glm::dot(net.laneDirection(same), some.direction), 0.99f);
  EXPECT_LT(glm::dot(net.laneDirection(opposite), some.direction), -0.99f);
  // A network without waypoints has no nearest one and answers -1.
  EXPECT_EQ(city::RoadNetwork{}.nearestWaypoint(Vector3{0}), -1);
}

TEST(CityLayout, TheAirstripIsLongWideAndClearOfTheCity) {
  const CityLayout c = CityLayout::generate({}, 9);
  EXPECT_GE(c.strip.size.x, 1500.0f);
  EXPECT_GE(c.strip.size.z, 60.0f);
  // South is negative z, so the strip's northern edge must lie below the city's southern limit.
  EXPECT_LT(c.strip.max().z, -c.halfWidthZ());  // south of every road and block
  EXPECT_GE(c.strip.max().y, c.land.max().y);   // on top of the ground
  // It and the helipad lie inside the land the player may roam.
  for (const CityBox* b : {&c.strip, &c.helipad}) {
    EXPECT_GE(b->min().x, c.boundary.min().x);
    EXPECT_LE(b->max().x, c.boundary.max().x);
    EXPECT_GE(b->min().z, c.boundary.min().z);
    EXPECT_LE(b->max().z, c.boundary.max().z);
  }
}

TEST(CityLayout, TwoBlocksWithOneLaneEachWayAreStillConnected) {
  CitySettings s;
  s.blocksX = 2;
  s.blocksZ = 1;
  s.lanesPerDirection = 1;
  const CityLayout c = CityLayout::generate(s, 4);
  // One block for each grid cell: 2 x 1 gives 2.
  EXPECT_EQ(c.blocks.size(), 2u);
  const std::vector<bool> seen = c.roadNetwork.reachableFrom(0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true),
            static_cast<long>(c.roadNetwork.waypointCount()));
}

}  // namespace
