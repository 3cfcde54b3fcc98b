#pragma once
// The brain of a vehicle in the city's traffic, with its traffic status (kept in the vehicle's
// VehicleStatus):
//   empty, engine off (0)  parked: engine off, handbrake on;
//   empty, engine on (1)   left standing with the engine running, brakes held;
//   AI-driven (2)          follows the lanes: keeps to its lane and its distance to the car
//                          ahead, stops at the stop line of every junction and crosses once the
//                          junction is free, and stops for anything in its way;
//   player-driven (3)      the driving kit's controls drive it;
//   police car (4)         chases the player along the lanes and, once near, straight at them,
//                          ramming; backs off when stuck against something.
// The dashboard reads speed, gear and revolutions through it.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "kits/driving/VehicleStatus.h"

namespace driving {

class TrafficSystem;
class VehiclePhysics;

class TrafficAI : public engine::Component {
 public:
  // ---- Saved fields.
  engine::Ref<VehiclePhysics> physics;  // found on the vehicle when not set
  float cruiseSpeed = 40;               // km/h on the lanes
  float policeSpeed = 85;               // km/h chasing
  float followDistance = 9;             // m kept to the car ahead at cruise speed
  float stopDistance = 6.5f;            // m from centre to whatever it stands behind
  float waypointReach = 3;              // m: a waypoint counts as reached
  float obstacleRange = 16;             // m looked ahead for things in the way
  float obstacleRadius = 0.8f;          // of the swept sphere that looks
  float frontOffset = 2.2f;             // m from the centre to the front bumper
  int obstacleMask = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  float junctionWait = 0.5f;       // s at a stand on the stop line before crossing
  float laneHalfWidth = 1.6f;      // m: vehicles this close to its line are in its lane
  float directChaseDistance = 35;  // m: a police car nearer than this leaves the lanes
  float cornerSpeed = 25;          // km/h a chasing police car takes a right-angle turn at
  float stuckTime = 2.0f;          // s pushing without moving before backing off
  float backOffTime = 1.5f;
  float brakeDeceleration = 4.5f;  // m/s^2 it plans its stops with

  // ---- Status.
  TrafficStatus status() const;
  void setStatus(TrafficStatus s);
  void setStatusValue(int s) { setStatus(static_cast<TrafficStatus>(s)); }

  // ---- The lane it follows.
  int currentWaypoint() const { return target_; }
  int previousWaypoint() const { return previous_; }
  bool waitingAtJunction() const { return waiting_; }
  // Forget the way and follow the lanes from `waypoint` on (or from the nearest one, if -1).
  void followFrom(int waypoint);
  // The speed it wanted in the last step, km/h.
  float desiredSpeed() const { return desired_ * 3.6f; }
  // Distance to what it stopped or slowed for, or a large number.
  float obstacleDistance() const { return obstacle_; }

  // ---- The dashboard.
  float speed() const;
  float engineRpm() const;
  int currentGear() const;
  bool neutralGear() const;
  bool automaticGear() const;
  float shiftPower() const;
  VehiclePhysics* vehicle() const { return physics.get(); }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  void describe(engine::Fields& f) override;

 private:
  void applyStatus();
  void playerDrive();
  void laneDrive(float dt, bool police);
  void chase(float dt);
  void advance(bool police);
  int chooseWay(int from, bool police) const;
  engine::Vector3 aimPoint(float lookAhead) const;
  float gapAhead() const;
  float lookForObstacles(bool police);
  float freeDistance(float yawDegrees) const;
  void steerTo(const engine::Vector3& aim, bool backwards);
  void holdSpeed(float wanted, float dt);
  bool partOfPlayer(const engine::Transform* t) const;
  TrafficSystem* system() const;

  engine::Ref<VehicleStatus> status_;
  TrafficStatus applied_ = TrafficStatus::EmptyEngineOff;
  bool appliedOnce_ = false;
  int previous_ = -1, target_ = -1, after_ = -1;
  int crossing_ = -1;  // junction being crossed, held until the first waypoint past it
  bool waiting_ = false;
  float standing_ = 0;  // seconds at a stand on the stop line
  float desired_ = 0;   // m/s
  float obstacle_ = 1e9f;
  float obstacleAge_ = 1e9f;
  float stuck_ = 0, backingOff_ = 0;
  float detour_ = 0, detourSide_ = 0;
  uint32_t phase_ = 0;  // spreads the obstacle casts of many cars over the steps
};

}  // namespace driving
