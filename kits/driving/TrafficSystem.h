#pragma once
// The driving kit's traffic, per engine: the lanes the AI drives on, every vehicle that carries
// a traffic AI (so cars keep their distance and police find the player), who is crossing which
// junction, and where a new car may join the traffic out of the player's sight.

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "kits/driving/LaneGraph.h"

namespace engine {
class Engine;
class GameObject;
class Random;
}  // namespace engine

namespace driving {

class TrafficAI;

class TrafficSystem : public engine::Service {
 public:
  explicit TrafficSystem(engine::Engine& engine) : Service(engine) {}

  // The lanes of the loaded city; null when there are none (the AI then stands).
  void setLanes(std::shared_ptr<const LaneGraph> lanes) { lanes_ = std::move(lanes); }
  const LaneGraph* lanes() const { return lanes_.get(); }

  // Whom the police chase and whose sight new cars keep out of.
  void setPlayer(engine::GameObject* player) { player_ = player; }
  engine::GameObject* player() const { return player_.get(); }

  const std::vector<TrafficAI*>& vehicles() const { return vehicles_; }
  void add(TrafficAI& vehicle);
  void remove(TrafficAI& vehicle);

  // One car at a time crosses a junction. A claim older than the timeout lapses, so a car
  // stuck inside (pushed off its way by the player, say) never blocks the junction for good.
  bool reserveJunction(int junction, const TrafficAI& car, float now);
  void releaseJunction(int junction, const TrafficAI& car);
  const TrafficAI* junctionHolder(int junction, float now) const;
  float junctionTimeout = 8.0f;

  // A waypoint between minDistance and maxDistance from `around` with no vehicle within
  // `clearance`; -1 when none of `tries` random picks fits.
  int spawnWaypoint(const engine::Vector3& around, float minDistance, float maxDistance,
                    float clearance, engine::Random& random, int tries = 40) const;
  // Stands `vehicle` on the lane at `waypoint`, heading along it, `height` above the road.
  void placeOnLane(engine::GameObject& vehicle, int waypoint, float height) const;

  void sceneUnloading(engine::Scene& scene) override;

 private:
  struct Claim {
    const TrafficAI* car = nullptr;
    float since = 0;
  };
  std::shared_ptr<const LaneGraph> lanes_;
  engine::Ref<engine::GameObject> player_;
  std::vector<TrafficAI*> vehicles_;
  std::vector<Claim> junctions_;
};

}  // namespace driving
