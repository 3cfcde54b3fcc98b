#pragma once
// The bot's driving: takes a car (or a bike) the player sits in along a line of points the way
// a careful driver would, with only the controls a player has in the control mode it is given:
// the on-screen pedals and steering buttons, or the keys.
//
// Steering follows the line by pursuit: it aims at a point a speed-dependent distance ahead on
// the line and wants the wheel turned just enough to arc onto it. The wheel itself only moves
// while a button is held and centres when both are let go, so the buttons are held in short
// presses that keep it near the wanted turn rather than slammed from lock to lock. Speed comes
// down ahead of corners, for what stands in the way (vehicles and people on the line), and to a
// stand at the line's end when asked. Something that stands in the way and does not move off
// (a car pushed across the lane) is driven round, a lane's width to one side. A car that pushes
// without moving backs off with the wheel turned the other way and tries again.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bot/DrivingInputs.h"

namespace engine {
class GameObject;
}
namespace driving {
class VehiclePhysics;
}

namespace bot {

class Bot;

class CarDriver {
 public:
  struct Settings {
    float cruiseSpeed = 12.0f;  // m/s on a straight
    float cornerSpeed = 5.5f;   // m/s through a right-angle turn
    float deceleration = 3.0f;  // m/s^2 that slow-downs and stops are planned with
    float wheelbase = 2.7f;     // m, front to rear axle
    float steerBand = 0.03f;    // how near the wheel must be to the wanted turn
    float steerLimit = 1.0f;    // the furthest it turns the wheel (a bike's bars less)
    float clearance = 2.4f;     // m from the line within which something is in the way
    float keepBack = 7.0f;      // m, centre to centre, it stops behind something
    float stuckSeconds = 2.5f;  // pushing without moving this long: back off
    float backOffSeconds = 1.8f;
    int maxBackOffs = 6;
    float blockedSeconds = 5.0f;  // held up this long by something standing: drive round it
    float passWidth = 3.4f;       // m from its centre the way round passes
    int maxDetours = 6;
    // Seconds ahead it checks other moving vehicles' courses against its own, to wait for one
    // about to cross its way at a junction; 0 looks only along its own line.
    float crossingLook = 0.0f;
    float crossingClearance = 3.5f;  // m between the two courses that is too close
    bool yieldToPolice = true;       // false when fleeing them: a police car does not hold it up
  };
  enum class Progress { Driving, Arrived, Stuck };

  CarDriver() = default;
  // A line from `vehicle` as it stands: out along its heading onto the line of `goal` (the lane
  // it ends in, parallel to the heading), then along it to `goal`.
  static std::vector<engine::Vector3> pullOutTo(const engine::GameObject& vehicle,
                                                const engine::Vector3& goal,
                                                float pullOutLength = 8.0f);

  explicit CarDriver(Settings settings) : settings_(settings) {}

  // The vehicle the player drives; false when it has no vehicle physics.
  bool setVehicle(engine::GameObject* vehicle);
  // On-screen buttons (touch, the default) or keys (simple).
  void setMode(driving::ControlMode mode);
  // Drive along `points`; with `stopAtEnd` come to a stand at the last one, else arrive once
  // past it.
  void follow(std::vector<engine::Vector3> points, bool stopAtEnd);

  // One frame at the controls. Stuck (with `why`) after too many back-offs.
  Progress drive(Bot& bot, std::string& why);
  // Brakes to a stand, wheel centred, and holds it there on the handbrake (the pedal at a stand
  // would be taken for reverse); true once standing.
  bool stop(Bot& bot);
  // Lets go of the pedals and the steering.
  void release(Bot& bot);

  engine::Vector3 position() const;
  engine::Vector3 heading() const;  // flat, unit length
  float speed() const;              // m/s along the heading, negative backing up
  // Metres of the line still ahead.
  float remaining() const { return remaining_; }
  // Metres driven along the line so far.
  float along() const { return along_; }
  // How far off the line the vehicle is, metres.
  float offLine() const { return offLine_; }
  int backOffs() const { return backOffs_; }
  int detours() const { return detours_; }
  // The wheel position the pursuit asked for last (-1 left .. 1 right).
  float wantedSteer() const { return wanted_; }
  // What it last slowed or stopped for ("" when nothing), and how far ahead along the line.
  const std::string& blocker() const { return blocker_; }
  float blockerDistance() const { return blockerDistance_; }
  // True while it waits for a vehicle about to cross its way.
  bool waitingForCrossing() const { return crossing_; }
  // Where it is and what holds it up, for a report.
  std::string describe() const;

 private:
  void locate();
  engine::Vector3 pointAt(float distance) const;
  float speedLimit(Bot& bot);
  float blockedAt(Bot& bot, float range);
  bool crossingTraffic(Bot& bot, float v) const;
  void steer(Bot& bot, float wanted);
  void detour(const engine::Vector3& obstacle);
  void pedals(Bot& bot, bool throttle, bool brake);
  DrivingInputs& inputs(Bot& bot);

  Settings settings_;
  driving::ControlMode mode_ = driving::ControlMode::touch;
  std::unique_ptr<DrivingInputs> inputs_;
  engine::Ref<engine::GameObject> vehicle_;
  engine::Ref<driving::VehiclePhysics> physics_;
  std::vector<engine::Vector3> points_;
  std::vector<float> cumulative_;  // length along the line at each point
  bool stopAtEnd_ = false;
  size_t segment_ = 0;
  float along_ = 0, remaining_ = 0, offLine_ = 0;
  float wanted_ = 0;
  double pushingSince_ = -1;
  double backingUntil_ = -1;
  float backSteer_ = 0;
  int backOffs_ = 0;
  std::string blocker_;
  float blockerDistance_ = 0;
  engine::Vector3 blockerAt_{0};
  double blockedSince_ = -1;
  engine::Vector3 blockedBy_{0};
  int detours_ = 0;
  bool crossing_ = false;
};

}  // namespace bot
