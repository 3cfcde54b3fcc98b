/*
 * Tracks the vehicles in traffic, hands out junctions one car at a time and puts cars on the
 * lanes. Claims sit in a vector indexed by junction number, which grows when a junction is first
 * reserved. They lapse by comparing the caller's `now` with the time of the claim, so callers must
 * share one clock. spawnWaypoint() picks an index for placeOnLane(), which ignores -1.
 */
#include "kits/driving/TrafficSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "kits/driving/TrafficAI.h"

namespace driving {

using engine::Vector3;
namespace math = engine::math;

void TrafficSystem::add(TrafficAI& vehicle) {
  if (std::find(vehicles_.begin(), vehicles_.end(), &vehicle) == vehicles_.end())
    vehicles_.push_back(&vehicle);
}

void TrafficSystem::remove(TrafficAI& vehicle) {
  // Claims hold plain pointers, so they must go with the car, or junctionHolder() could hand out a
  // vehicle that no longer exists.
  std::erase(vehicles_, &vehicle);
  for (Claim& c : junctions_)
    if (c.car == &vehicle) c = Claim{};
}

void TrafficSystem::sceneUnloading(engine::Scene& /*scene*/) {
  junctions_.clear();
}

bool TrafficSystem::reserveJunction(int junction, const TrafficAI& car, float now) {
  if (junction < 0) return true;
  const size_t j = static_cast<size_t>(junction);
  if (junctions_.size() <= j) junctions_.resize(j + 1);
  Claim& c = junctions_[j];
  // With a timeout of 8, a claim made at 10 s turns other cars away until 18 s; the next to ask
  // then takes it over.
  if (c.car && c.car != &car && now - c.since < junctionTimeout) return false;
  // The holder asking again keeps its first `since`, so asking repeatedly does not prolong the
  // claim.
  if (c.car != &car) c = Claim{&car, now};
  return true;
}

void TrafficSystem::releaseJunction(int junction, const TrafficAI& car) {
  if (junction < 0 || static_cast<size_t>(junction) >= junctions_.size()) return;
  Claim& c = junctions_[static_cast<size_t>(junction)];
  // A car whose claim lapsed and passed to another must not free the new holder's.
  if (c.car == &car) c = Claim{};
}

const TrafficAI* TrafficSystem::junctionHolder(int junction, float now) const {
  if (junction < 0 || static_cast<size_t>(junction) >= junctions_.size()) return nullptr;
  const Claim& c = junctions_[static_cast<size_t>(junction)];
  return c.car && now - c.since < junctionTimeout ? c.car : nullptr;
}

int TrafficSystem::spawnWaypoint(const Vector3& around, float minDistance, float maxDistance,
                                 float clearance, engine::Random& random, int tries) const {
  if (!lanes_ || lanes_->waypointCount() == 0) return -1;
  const int n = lanes_->waypointCount();
  for (int t = 0; t < tries; ++t) {
    const int w = random.range(0, n);
    const Vector3 p = lanes_->position(w);
    // The range is measured on the ground plane, while the clearance below counts height too.
    const Vector3 flat{p.x - around.x, 0, p.z - around.z};
    const float d = glm::length(flat);
    if (d < minDistance || d > maxDistance) continue;
    bool clear = true;
    for (const TrafficAI* v : vehicles_)
      if (math::distance(v->transform().position(), p) < clearance) {
        clear = false;
        break;
      }
    if (clear) return w;
  }
  return -1;
}

void TrafficSystem::placeOnLane(engine::GameObject& vehicle, int waypoint, float height) const {
  if (!lanes_ || waypoint < 0 || waypoint >= lanes_->waypointCount()) return;
  const Vector3 p = lanes_->position(waypoint) + Vector3{0, height, 0};
  vehicle.transform().setPositionAndRotation(p, math::lookRotation(lanes_->direction(waypoint)));
  if (auto* rb = vehicle.getComponent<engine::Rigidbody>()) {
    // Old motion is cleared so the vehicle does not carry it on from its new place.
    rb->setVelocity(Vector3{0});
    rb->setAngularVelocity(Vector3{0});
  }
  if (auto* ai = vehicle.getComponent<TrafficAI>()) ai->followFrom(waypoint);
}

}  // namespace driving
