#include "game/vehicles/CityLaneGraph.h"

int CityLaneGraph::junctionBetween(int from, int to) const {
  if (from < 0 || to < 0) return -1;
  const city::RoadLane& a = roads_.lanes()[static_cast<size_t>(roads_.waypoint(from).lane)];
  const city::RoadLane& b = roads_.lanes()[static_cast<size_t>(roads_.waypoint(to).lane)];
  // Along the lane, or over to its neighbour on the same road, is no junction.
  if (a.segment == b.segment) return -1;
  return a.toJunction;
}
