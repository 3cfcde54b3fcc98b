#include "game/bot/CarDriver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/bot/Bot.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/TrafficSystem.h"
#include "kits/driving/VehiclePhysics.h"

namespace bot {
namespace {

namespace math = engine::math;
using engine::Vector3;

constexpr const char* kPeopleTag = "Human";
constexpr float kStandingKmh = 1.5f;  // slower than this counts as standing

using engine::math::flat;

// Degrees the line turns between two of its segments.
float turnBetween(const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 u = flat(b - a), v = flat(c - b);
  if (glm::length(u) < 1e-3f || glm::length(v) < 1e-3f) return 0;
  return std::fabs(math::signedAngle(u, v, math::kUp));
}

}  // namespace

std::vector<Vector3> CarDriver::pullOutTo(const engine::GameObject& vehicle, const Vector3& goal,
                                          float pullOutLength) {
  const engine::Transform& t = vehicle.transform();
  const Vector3 from = flat(t.position());
  const Vector3 ahead = math::normalized(flat(t.forward()));
  const Vector3 left = -math::normalized(glm::cross(math::kUp, ahead));
  const float side = glm::dot(flat(goal) - from, left);
  return {from, from + ahead * pullOutLength + left * side, flat(goal)};
}

bool CarDriver::setVehicle(engine::GameObject* vehicle) {
  vehicle_ = vehicle;
  physics_ = vehicle ? vehicle->getComponent<driving::VehiclePhysics>() : nullptr;
  if (!physics_ && vehicle)
    if (auto* ai = vehicle->getComponent<driving::TrafficAI>()) physics_ = ai->vehicle();
  return physics_.get() != nullptr;
}

void CarDriver::setMode(driving::ControlMode mode) {
  if (mode != mode_) inputs_.reset();
  mode_ = mode;
}

DrivingInputs& CarDriver::inputs(Bot& bot) {
  if (!inputs_) inputs_ = std::make_unique<DrivingInputs>(bot.engine(), bot.controls(), mode_);
  return *inputs_;
}

void CarDriver::follow(std::vector<Vector3> points, bool stopAtEnd) {
  points_ = std::move(points);
  stopAtEnd_ = stopAtEnd;
  cumulative_.assign(points_.size(), 0.0f);
  for (size_t i = 1; i < points_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + glm::length(flat(points_[i] - points_[i - 1]));
  segment_ = 0;
  along_ = 0;
  remaining_ = cumulative_.empty() ? 0 : cumulative_.back();
  pushingSince_ = -1;
  backingUntil_ = -1;
  backOffs_ = 0;
  blockedSince_ = -1;
  detours_ = 0;
  crossing_ = false;
  locate();
}

void CarDriver::detour(const Vector3& obstacle) {
  // Where along the line it stands, and on which side of it.
  const Vector3 q = flat(obstacle);
  float at = along_, best = 1e9f;
  for (float s = along_; s <= along_ + 40.0f; s += 0.5f) {
    const float d = glm::length(q - flat(pointAt(s)));
    if (d < best) {
      best = d;
      at = s;
    }
  }
  const Vector3 dir = math::normalized(flat(pointAt(at + 1.0f) - pointAt(at)));
  const Vector3 left{-dir.z, 0, dir.x};
  const float side = glm::dot(q - flat(pointAt(at)), left);
  const float shift =
      (side >= 0 ? -1.0f : 1.0f) * std::max(0.0f, settings_.passWidth - std::fabs(side));
  std::vector<Vector3> way{pointAt(along_),
                           pointAt(std::max(along_ + 2.0f, at - 7.0f)) + left * shift,
                           pointAt(at) + left * shift, pointAt(at + 6.0f) + left * shift};
  // Back on the line a little past it, and on along the line from there.
  const float back = std::min(at + 14.0f, cumulative_.back());
  way.push_back(pointAt(back));
  for (size_t i = 0; i < points_.size(); ++i)
    if (cumulative_[i] > back + 0.5f) way.push_back(points_[i]);
  const int detours = detours_;
  follow(std::move(way), stopAtEnd_);
  detours_ = detours + 1;
}

Vector3 CarDriver::position() const {
  return vehicle_ ? vehicle_->transform().position() : Vector3{0};
}

Vector3 CarDriver::heading() const {
  if (!vehicle_) return {0, 0, 1};
  return math::normalized(flat(vehicle_->transform().forward()));
}

float CarDriver::speed() const {
  return physics_ ? physics_->forwardSpeed() : 0.0f;
}

void CarDriver::locate() {
  if (points_.size() < 2) {
    remaining_ = 0;
    return;
  }
  const Vector3 p = flat(position());
  float best = 1e9f;
  size_t bestSegment = segment_;
  float bestT = 0;
  // Only forward from the last segment, a few at most: the line may cross itself.
  for (size_t s = segment_; s + 1 < points_.size() && s <= segment_ + 4; ++s) {
    const Vector3 a = flat(points_[s]), b = flat(points_[s + 1]);
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(p - (a + ab * t));
    if (d < best - 1e-4f) {
      best = d;
      bestSegment = s;
      bestT = t;
    }
  }
  segment_ = bestSegment;
  offLine_ = best;
  along_ = cumulative_[segment_] + (cumulative_[segment_ + 1] - cumulative_[segment_]) * bestT;
  remaining_ = std::max(0.0f, cumulative_.back() - along_);
}

Vector3 CarDriver::pointAt(float distance) const {
  if (points_.empty()) return position();
  if (points_.size() == 1) return points_.front();
  if (distance >= cumulative_.back()) {
    // Past the end the line runs straight on, so the aim stays steady there.
    const Vector3 d = math::normalized(flat(points_.back() - points_[points_.size() - 2]));
    return points_.back() + d * (distance - cumulative_.back());
  }
  size_t s = std::min(segment_, points_.size() - 2);
  while (s + 2 < points_.size() && cumulative_[s + 1] < distance) ++s;
  const float len = cumulative_[s + 1] - cumulative_[s];
  const float t = len > 1e-4f ? (distance - cumulative_[s]) / len : 0.0f;
  return points_[s] + (points_[s + 1] - points_[s]) * std::clamp(t, 0.0f, 1.0f);
}

float CarDriver::blockedAt(Bot& bot, float range) {
  // Things near the line ahead, as a driver sees them through the windscreen: other vehicles
  // and people. The distance is along the line, to the first.
  std::vector<const engine::GameObject*> things;
  engine::Engine& e = bot.engine();
  if (auto* traffic = e.findService<driving::TrafficSystem>())
    for (const driving::TrafficAI* other : traffic->vehicles())
      if (other && &other->gameObject() != vehicle_.get() &&
          other->gameObject().activeInHierarchy())
        things.push_back(&other->gameObject());
  for (engine::GameObject* person : e.findObjectsWithTag(kPeopleTag)) things.push_back(person);
  float first = 1e9f;
  blocker_.clear();
  const Vector3 here = flat(position());
  for (const engine::GameObject* g : things) {
    const Vector3 q = flat(g->transform().position());
    if (glm::length(q - here) > range + 5.0f) continue;
    for (float s = 0; s <= range && s < first; s += 1.0f) {
      if (glm::length(q - flat(pointAt(along_ + s))) < settings_.clearance) {
        first = s;
        blockerAt_ = g->transform().position();
        blocker_ =
            fmt::format("{}\" at ({:.1f}, {:.1f}, {:.1f}", g->name(), g->transform().position().x,
                        g->transform().position().y, g->transform().position().z);
        break;
      }
    }
  }
  blockerDistance_ = first;
  return first;
}

bool CarDriver::crossingTraffic(Bot& bot, float v) const {
  // Where it will be over the next seconds along its line, against where every other moving
  // vehicle will be on its present course: a car about to cross its way at a junction.
  auto* traffic = bot.engine().findService<driving::TrafficSystem>();
  if (!traffic || settings_.crossingLook <= 0) return false;
  const float pace = std::max(v, 2.0f);
  for (const driving::TrafficAI* other : traffic->vehicles()) {
    if (!other || &other->gameObject() == vehicle_.get() ||
        !other->gameObject().activeInHierarchy())
      continue;
    if (!settings_.yieldToPolice && other->status() == driving::TrafficStatus::PoliceCar) continue;
    const auto* body = other->gameObject().getComponent<engine::Rigidbody>();
    if (!body) continue;
    const Vector3 ov = flat(body->velocity());
    if (glm::length(ov) < 1.0f) continue;
    const Vector3 op = flat(other->transform().position());
    for (float t = 0; t <= settings_.crossingLook; t += 0.25f) {
      const Vector3 mine = flat(pointAt(along_ + pace * t + 2.0f));
      if (glm::length(mine - (op + ov * t)) < settings_.crossingClearance) return true;
    }
  }
  return false;
}

float CarDriver::speedLimit(Bot& bot) {
  const Settings& k = settings_;
  float limit = k.cruiseSpeed;
  // Corners: each point ahead, with the whole turn the line makes over the next few metres,
  // allows a speed there; what it allows here is what braking from here can reach.
  // The point just passed counts too, so a turn made of several points is slow throughout.
  for (size_t i = std::max<size_t>(segment_, 1); i + 1 < points_.size(); ++i) {
    const float ahead = std::max(0.0f, cumulative_[i] - along_);
    if (ahead > 60) break;
    float turn = 0;
    for (size_t j = i; j + 1 < points_.size() && cumulative_[j] - cumulative_[i] < 10.0f; ++j)
      turn += turnBetween(points_[j - 1], points_[j], points_[j + 1]);
    if (turn < 8) continue;
    const float at = turn >= 90 ? k.cornerSpeed * std::sqrt(90.0f / turn)
                                : math::lerp(k.cruiseSpeed, k.cornerSpeed, (turn - 8) / 82.0f);
    limit = std::min(limit, std::sqrt(at * at + 2 * k.deceleration * std::max(0.0f, ahead)));
  }
  if (stopAtEnd_)
    limit = std::min(limit, std::sqrt(2 * k.deceleration * std::max(0.0f, remaining_ - 0.5f)));
  const float blocked = blockedAt(bot, 30.0f);
  if (blocked < 1e8f)
    limit = std::min(limit, std::sqrt(2 * k.deceleration * std::max(0.0f, blocked - k.keepBack)));
  crossing_ = crossingTraffic(bot, speed());
  if (crossing_) limit = 0;
  // Far off the line or facing away from it: slowly, until it is back on.
  if (offLine_ > 4.0f) limit = std::min(limit, 5.0f);
  return limit;
}

void CarDriver::steer(Bot& bot, float wanted) {
  const float limit = settings_.steerLimit;
  inputs(bot).steerTowards(std::clamp(wanted, -limit, limit), settings_.steerBand);
}

void CarDriver::pedals(Bot& bot, bool throttle, bool brake) {
  DrivingInputs& in = inputs(bot);
  in.throttle(throttle);
  in.brake(brake);
  in.handbrake(false);
}

CarDriver::Progress CarDriver::drive(Bot& bot, std::string& why) {
  if (!vehicle_ || !physics_) {
    why = "no vehicle to drive";
    return Progress::Stuck;
  }
  locate();
  const double now = bot.time();
  const float v = speed();

  if (backingUntil_ > now) {
    // Backing off: the brake pedal drives a standing automatic backwards, the wheel turned
    // the other way swings the nose toward the line.
    pedals(bot, false, true);
    steer(bot, backSteer_);
    return Progress::Driving;
  }
  if (backingUntil_ >= 0) {
    backingUntil_ = -1;
    pushingSince_ = -1;
  }

  // Pursuit: the arc that takes the vehicle onto the line a little ahead.
  const float look = std::clamp(3.5f + 0.45f * std::fabs(v), 4.5f, 10.0f);
  const Vector3 to = flat(pointAt(along_ + look) - position());
  const float reach = std::max(1.0f, glm::length(to));
  const float alpha = glm::radians(math::signedAngle(heading(), to, math::kUp));
  const float turn = glm::degrees(std::atan(2.0f * settings_.wheelbase * std::sin(alpha) / reach));
  const float lock = std::max(1.0f, physics_->steerLock());
  wanted_ = std::clamp(turn / lock, -1.0f, 1.0f);
  steer(bot, wanted_);

  const float limit = speedLimit(bot);
  // Held up by something that stands and stays: round it.
  if (blockerDistance_ < settings_.keepBack + 3.0f && std::fabs(v) < 0.3f) {
    if (blockedSince_ < 0 || glm::length(flat(blockerAt_ - blockedBy_)) > 0.5f) {
      blockedSince_ = now;
      blockedBy_ = blockerAt_;
    } else if (now - blockedSince_ > settings_.blockedSeconds) {
      if (detours_ >= settings_.maxDetours) {
        pedals(bot, false, false);
        why = fmt::format("held up by \"{}) after {} ways round", blocker_, detours_);
        return Progress::Stuck;
      }
      detour(blockedBy_);
      return Progress::Driving;
    }
  } else {
    blockedSince_ = -1;
  }
  const bool throttle = v < limit - 0.6f;
  const bool brake = !throttle && v > limit + 0.8f && v > 0.6f;
  pedals(bot, throttle, brake);
  // Held up with no room to go on: stand on the handbrake, or the idling gearbox creeps it on
  // into what it waits for (the pedal at a stand would be taken for reverse).
  if (!throttle && limit < 0.5f && v < 0.8f) inputs(bot).handbrake(true);

  if (stopAtEnd_) {
    // At the end, or as near it as something standing just past it lets it come: brake it to a
    // stand, as an idling gearbox would creep on at a walk.
    const bool heldShort =
        remaining_ < settings_.keepBack && blockerDistance_ < settings_.keepBack + 1.0f;
    if ((remaining_ < 1.5f || heldShort) && std::fabs(v) < 1.5f)
      return stop(bot) ? Progress::Arrived : Progress::Driving;
  } else if (remaining_ < 0.5f) {
    return Progress::Arrived;
  }

  // Pushing against something without moving: back off and try again.
  if (throttle && std::fabs(v) < 0.7f) {
    if (pushingSince_ < 0) pushingSince_ = now;
    if (now - pushingSince_ > settings_.stuckSeconds) {
      if (++backOffs_ > settings_.maxBackOffs) {
        pedals(bot, false, false);
        why = fmt::format("stuck at ({:.1f}, {:.1f}) after {} back-offs", position().x,
                          position().z, backOffs_ - 1);
        return Progress::Stuck;
      }
      backingUntil_ = now + settings_.backOffSeconds;
      backSteer_ = wanted_ >= 0 ? -1.0f : 1.0f;
    }
  } else {
    pushingSince_ = -1;
  }
  return Progress::Driving;
}

std::string CarDriver::describe() const {
  if (!vehicle_) return "no vehicle";
  const Vector3 p = position();
  std::string s = fmt::format("at ({:.1f}, {:.1f}), {:.1f} m/s, {:.1f} m off the line", p.x, p.z,
                              speed(), offLine_);
  if (!blocker_.empty()) s += fmt::format(", \"{}) {:.1f} m ahead", blocker_, blockerDistance_);
  if (crossing_) s += ", waiting for crossing traffic";
  if (backOffs_ > 0) s += fmt::format(", {} back-offs", backOffs_);
  if (detours_ > 0) s += fmt::format(", {} ways round", detours_);
  return s;
}

bool CarDriver::stop(Bot& bot) {
  const float v = speed();
  steer(bot, 0);
  // Brake while rolling forward; at a crawl the handbrake takes over before the automatic
  // takes a held pedal for reverse.
  DrivingInputs& in = inputs(bot);
  in.throttle(false);
  in.brake(v > 0.3f);
  in.handbrake(v <= 0.3f);
  return physics_ && physics_->speed() < kStandingKmh;
}

void CarDriver::release(Bot& bot) {
  inputs(bot).release();
}

}  // namespace bot
