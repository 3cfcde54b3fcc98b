#pragma once
// Drives the vehicle the bot's player sits in along a line of points with the on-screen
// driving buttons, as a player thumbs them: steer left or right toward a point a little ahead
// on the line, hold the throttle up to a cruising speed, brake for a car standing or slower
// ahead in the lane and for one about to cross its way, and brake to a stand at the last
// point. Only the buttons are written; the
// vehicle is read (position, heading, speed) as a player sees it.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace bot {

class Bot;

class RouteDriver {
 public:
  struct Settings {
    float cruise = 9.0f;             // m/s
    float lookAhead = 7.0f;          // m along the line the steering aims at
    float steerDeadband = 3.0f;      // degrees either side where no steering button is held
    float stopBeyond = 0.0f;         // m past the last point it aims to stand
    float braking = 2.5f;            // m/s^2 it plans its stop with
    float standSpeed = 1.0f;         // m/s that counts as standing
    float stuckSeconds = 2.0f;       // pushing without moving this long: back off
    float backOffSeconds = 1.5f;
    float trafficRange = 16.0f;      // m ahead it looks for other vehicles
    float trafficLane = 2.2f;        // m either side of its line that counts as its lane
    float crossingLook = 2.5f;       // s ahead it checks other vehicles' courses against its own
    float crossingClearance = 3.5f;  // m between the two courses that is too close
  };
  enum class Progress { Driving, Arrived };

  RouteDriver() = default;
  explicit RouteDriver(Settings settings) : settings_(settings) {}

  // A line from `vehicle` as it stands: out along its heading onto the line of `goal` (the
  // lane it ends in, parallel to the heading), then along it to `goal`.
  static std::vector<engine::Vector3> pullOutTo(const engine::GameObject& vehicle,
                                                const engine::Vector3& goal,
                                                float pullOutLength = 8.0f);

  void start(engine::GameObject& vehicle, std::vector<engine::Vector3> points);
  // Writes the buttons for the coming frame. Arrived once standing within reach of the end.
  Progress step(Bot& bot);
  // Lets go of every driving button.
  static void release(Bot& bot);

  // Metres left along the line from the vehicle's projection; 0 without a route.
  float remaining() const { return remaining_; }
  // The vehicle's speed along its heading, m/s (negative backing up).
  float forwardSpeed() const;
  // The closest gap to another vehicle ahead in its lane when it last looked, or a large value.
  float trafficGap() const { return trafficGap_; }
  const std::vector<engine::Vector3>& points() const { return points_; }
  // Where it is and what holds it up, for a report.
  std::string describe() const;

 private:
  // Where along the line (metres from its start) the vehicle is, and the point `ahead` further.
  float along(const engine::Vector3& p) const;
  engine::Vector3 pointAt(float s) const;
  float lookForTraffic() const;
  bool crossingTraffic(float speed) const;

  Settings settings_;
  engine::Ref<engine::GameObject> vehicle_;
  std::vector<engine::Vector3> points_;
  std::vector<float> lengths_;  // metres from the start to each point
  double pushingSince_ = -1;
  double backingUntil_ = -1;
  bool backSteerRight_ = false;
  float remaining_ = 0;
  float trafficGap_ = 1e9f;
  bool crossing_ = false;
};

}  // namespace bot
