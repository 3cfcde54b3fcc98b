#include "game/bot/RouteDriver.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/bot/Bot.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehiclePhysics.h"

namespace bot {
namespace {

namespace math = engine::math;
using engine::Vector3;

Vector3 flat(const Vector3& v) {
  return {v.x, 0, v.z};
}

constexpr const char* kButtons[] = {"Throttle", "Brake", "SteerLeft", "SteerRight"};

}  // namespace

std::vector<Vector3> RouteDriver::pullOutTo(const engine::GameObject& vehicle, const Vector3& goal,
                                            float pullOutLength) {
  const engine::Transform& t = vehicle.transform();
  const Vector3 from = flat(t.position());
  const Vector3 heading = math::normalized(flat(t.forward()));
  const Vector3 left = -math::normalized(glm::cross(math::kUp, heading));
  const float side = glm::dot(flat(goal) - from, left);
  return {from + heading * pullOutLength + left * side, flat(goal)};
}

void RouteDriver::start(engine::GameObject& vehicle, std::vector<Vector3> points) {
  vehicle_.reset(&vehicle);
  points_.clear();
  points_.push_back(flat(vehicle.transform().position()));
  for (const Vector3& p : points) points_.push_back(flat(p));
  lengths_.assign(points_.size(), 0.0f);
  for (size_t i = 1; i < points_.size(); ++i)
    lengths_[i] = lengths_[i - 1] + math::distance(points_[i - 1], points_[i]);
  remaining_ = lengths_.back();
  pushingSince_ = -1;
  backingUntil_ = -1;
}

float RouteDriver::along(const Vector3& p) const {
  float best = 0, bestDistance = 1e9f;
  for (size_t i = 1; i < points_.size(); ++i) {
    const Vector3 a = points_[i - 1], b = points_[i];
    const float len = lengths_[i] - lengths_[i - 1];
    const float u = len > 1e-4f ? std::clamp(glm::dot(p - a, b - a) / (len * len), 0.0f, 1.0f) : 0;
    const float d = math::distance(p, a + (b - a) * u);
    if (d < bestDistance) bestDistance = d, best = lengths_[i - 1] + u * len;
  }
  // Past the last point: keep counting on along the last leg, so it knows it overshot.
  if (points_.size() >= 2) {
    const Vector3 a = points_[points_.size() - 2], b = points_.back();
    const Vector3 dir = math::normalized(b - a);
    const float beyond = glm::dot(p - b, dir);
    if (beyond > 0 && best >= lengths_.back() - 1e-3f) best = lengths_.back() + beyond;
  }
  return best;
}

Vector3 RouteDriver::pointAt(float s) const {
  for (size_t i = 1; i < points_.size(); ++i)
    if (s <= lengths_[i]) {
      const float len = lengths_[i] - lengths_[i - 1];
      const float u = len > 1e-4f ? (s - lengths_[i - 1]) / len : 1.0f;
      return points_[i - 1] + (points_[i] - points_[i - 1]) * u;
    }
  // Beyond the end the line goes on straight, so the steering never swings round at the end.
  const Vector3 a = points_[points_.size() - 2], b = points_.back();
  return b + math::normalized(b - a) * (s - lengths_.back());
}

float RouteDriver::forwardSpeed() const {
  const auto* ai = vehicle_ ? vehicle_->getComponent<driving::TrafficAI>() : nullptr;
  return ai && ai->vehicle() ? ai->vehicle()->forwardSpeed() : 0.0f;
}

float RouteDriver::lookForTraffic() const {
  // Other vehicles on its line ahead: parked ones at the kerb beside the line do not count.
  const float here = along(flat(vehicle_->transform().position()));
  float gap = 1e9f;
  auto consider = [&](const engine::GameObject& other) {
    const Vector3 p = flat(other.transform().position());
    const float s = along(p);
    const float ahead = s - here;
    if (ahead <= 0 || ahead > settings_.trafficRange) return;
    if (math::distance(p, pointAt(s)) > settings_.trafficLane) return;
    gap = std::min(gap, ahead);
  };
  for (driving::TrafficAI* other : vehicle_->engine().findObjectsOfType<driving::TrafficAI>())
    if (&other->gameObject() != vehicle_.get() && other->isActiveAndEnabled())
      consider(other->gameObject());
  // People crossing the road, too: a driver brakes for them.
  for (engine::GameObject* person : vehicle_->engine().findObjectsWithTag("Human"))
    if (person->activeInHierarchy()) consider(*person);
  return gap;
}

bool RouteDriver::crossingTraffic(float speed) const {
  // Where it will be over the next seconds along its line, against where every other moving
  // vehicle will be on its present course: a car about to cross its way at a junction.
  const float here = along(flat(vehicle_->transform().position()));
  const float v = std::max(speed, 2.0f);
  for (driving::TrafficAI* other : vehicle_->engine().findObjectsOfType<driving::TrafficAI>()) {
    if (&other->gameObject() == vehicle_.get() || !other->isActiveAndEnabled()) continue;
    if (other->status() == driving::TrafficStatus::PoliceCar) continue;  // it is fleeing those
    const auto* body = other->gameObject().getComponent<engine::Rigidbody>();
    if (!body) continue;
    const Vector3 ov = flat(body->velocity());
    if (math::magnitude(ov) < 1.0f) continue;
    const Vector3 op = flat(other->transform().position());
    for (float t = 0; t <= settings_.crossingLook; t += 0.25f) {
      const Vector3 mine = pointAt(here + v * t + 2.0f);
      if (math::distance(mine, op + ov * t) < settings_.crossingClearance) return true;
    }
  }
  return false;
}

RouteDriver::Progress RouteDriver::step(Bot& bot) {
  if (!vehicle_ || points_.size() < 2) {
    release(bot);
    return Progress::Arrived;
  }
  const engine::Transform& t = vehicle_->transform();
  const Vector3 here = flat(t.position());
  const float s = along(here);
  const float end = lengths_.back() + settings_.stopBeyond;
  remaining_ = std::max(0.0f, end - s);
  const float v = forwardSpeed();
  const double now = bot.time();
  if (backingUntil_ > now) {
    // Backing off something it pushed against (a lamp post, a body in the road): the brake
    // pedal drives a standing automatic backwards, the wheel turned the other way.
    bot.controls().setButton("Throttle", false);
    bot.controls().setButton("Brake", true);
    bot.controls().setButton("SteerLeft", !backSteerRight_);
    bot.controls().setButton("SteerRight", backSteerRight_);
    return Progress::Driving;
  }
  if (backingUntil_ >= 0) {
    backingUntil_ = -1;
    pushingSince_ = -1;
  }

  // Steering: toward a point ahead on the line, a shorter look at low speed.
  const float look = std::max(3.0f, std::min(settings_.lookAhead, 2.0f + std::fabs(v) * 0.8f));
  const Vector3 aim = pointAt(s + look);
  const float angle = math::signedAngle(flat(t.forward()), aim - here, math::kUp);
  bot.controls().setButton("SteerLeft", angle < -settings_.steerDeadband);
  bot.controls().setButton("SteerRight", angle > settings_.steerDeadband);

  // Speed: cruise, slow into the stop at the end, and keep back from a car ahead.
  float wanted = std::min(settings_.cruise, std::sqrt(2.0f * settings_.braking * remaining_));
  trafficGap_ = lookForTraffic();
  if (trafficGap_ < settings_.trafficRange)
    wanted = std::min(wanted, std::max(0.0f, (trafficGap_ - 7.0f) * 0.8f));
  // Far off its heading (knocked round, say): slow, so it turns tight instead of circling.
  if (std::fabs(angle) > 60.0f) wanted = std::min(wanted, 3.0f);
  crossing_ = crossingTraffic(v);
  if (crossing_) wanted = 0;
  const bool overshot = s > end;
  if (overshot) wanted = 0;
  // At a stand the automatic gearbox takes a held brake pedal for reverse: let go before that.
  const bool throttle = v < wanted - 0.5f;
  bot.controls().setButton("Throttle", throttle);
  if (throttle && std::fabs(v) < 0.3f) {
    if (pushingSince_ < 0) pushingSince_ = now;
    if (now - pushingSince_ > settings_.stuckSeconds) {
      backingUntil_ = now + settings_.backOffSeconds;
      backSteerRight_ = angle < 0;
    }
  } else {
    pushingSince_ = -1;
  }
  bot.controls().setButton("Brake", v > wanted + 1.0f && v > 0.6f);

  if ((remaining_ < 1.5f || overshot) && std::fabs(v) < settings_.standSpeed) {
    release(bot);
    return Progress::Arrived;
  }
  return Progress::Driving;
}

std::string RouteDriver::describe() const {
  if (!vehicle_) return "no vehicle";
  const Vector3 p = vehicle_->transform().position();
  std::string s = fmt::format("at ({:.1f}, {:.1f}), {:.1f} m/s", p.x, p.z, forwardSpeed());
  if (trafficGap_ < settings_.trafficRange)
    s += fmt::format(", a vehicle {:.1f} m ahead", trafficGap_);
  if (crossing_) s += ", waiting for crossing traffic";
  return s;
}

void RouteDriver::release(Bot& bot) {
  for (const char* b : kButtons) bot.controls().setButton(b, false);
}

}  // namespace bot
