#pragma once
// The city's road network as the driving kit's traffic reads it. It keeps its own copy of the
// network, so the traffic never reads a city that has been unloaded.

#include "game/city/RoadNetwork.h"
#include "kits/driving/LaneGraph.h"

class CityLaneGraph : public driving::LaneGraph {
 public:
  explicit CityLaneGraph(city::RoadNetwork roads) : roads_(std::move(roads)) {}

  int waypointCount() const override { return static_cast<int>(roads_.waypointCount()); }
  engine::Vector3 position(int w) const override { return roads_.waypoint(w).position; }
  engine::Vector3 direction(int w) const override { return roads_.waypoint(w).direction; }
  int wayCount(int w) const override { return static_cast<int>(roads_.waypoint(w).next.size()); }
  int next(int w, int way) const override { return roads_.nextWaypoint(w, way); }
  int junctionBetween(int from, int to) const override;
  int nearest(const engine::Vector3& position, const engine::Vector3& heading) const override {
    return roads_.nearestWaypoint(position, heading);
  }
  const city::RoadNetwork& roads() const { return roads_; }

 private:
  city::RoadNetwork roads_;
};
