#include "kits/driving/TrafficAI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"
#include "kits/driving/VehiclePhysics.h"

SKYWAY_REGISTER_AS(driving::TrafficAI, "driving.TrafficAI")
    .method("setStatus", &driving::TrafficAI::setStatusValue);

namespace driving {

namespace math = engine::math;
using engine::Vector3;

namespace {
constexpr float kFar = 1e9f;
constexpr float kObstacleInterval = 0.1f;  // seconds between looks ahead
constexpr float kLostDistance = 25.0f;     // m from a waypoint behind it: the car has lost its way

using engine::math::flat;
}  // namespace

void TrafficAI::describe(engine::Fields& f) {
  Component::describe(f);
  f("physics", physics)("cruiseSpeed", cruiseSpeed)("policeSpeed", policeSpeed)(
      "followDistance", followDistance)("stopDistance", stopDistance)(
      "waypointReach", waypointReach)("obstacleRange", obstacleRange)(
      "obstacleRadius", obstacleRadius)("frontOffset", frontOffset)("obstacleMask", obstacleMask)(
      "junctionWait", junctionWait)("laneHalfWidth", laneHalfWidth)(
      "directChaseDistance", directChaseDistance)("cornerSpeed", cornerSpeed)(
      "stuckTime", stuckTime)("backOffTime", backOffTime)("brakeDeceleration", brakeDeceleration);
}

TrafficSystem* TrafficAI::system() const {
  return gameObject().engine().findService<TrafficSystem>();
}

void TrafficAI::awake() {
  if (!physics) physics = getComponent<VehiclePhysics>();
  status_ = getComponent<VehicleStatus>();
  if (!status_) status_ = gameObject().addComponent<VehicleStatus>();
  phase_ = static_cast<uint32_t>(gameObject().engine().random().range(0, 1000));
}

void TrafficAI::onEnable() {
  if (TrafficSystem* s = system()) s->add(*this);
}

void TrafficAI::onDisable() {
  if (TrafficSystem* s = system()) s->remove(*this);
  crossing_ = -1;
}

TrafficStatus TrafficAI::status() const {
  return status_ ? status_->status : TrafficStatus::EmptyEngineOff;
}

void TrafficAI::setStatus(TrafficStatus s) {
  if (status_) status_->status = s;
}

void TrafficAI::followFrom(int waypoint) {
  if (TrafficSystem* s = system(); s && crossing_ >= 0) s->releaseJunction(crossing_, *this);
  previous_ = -1;
  target_ = waypoint;
  after_ = -1;
  crossing_ = -1;
  waiting_ = false;
  standing_ = 0;
}

// ---- The dashboard.
float TrafficAI::speed() const {
  return physics ? physics->speed() : 0.0f;
}
float TrafficAI::engineRpm() const {
  return physics ? physics->engineRpm() : 0.0f;
}
int TrafficAI::currentGear() const {
  return physics ? physics->currentGear() : 0;
}
bool TrafficAI::neutralGear() const {
  return physics ? physics->neutralGear() : true;
}
bool TrafficAI::automaticGear() const {
  return physics ? physics->automaticGear() : true;
}
float TrafficAI::shiftPower() const {
  return physics ? physics->shiftPower() : 0.0f;
}

void TrafficAI::applyStatus() {
  const TrafficStatus s = status();
  if (appliedOnce_ && s == applied_) return;
  appliedOnce_ = true;
  applied_ = s;
  if (!physics) return;
  physics->releaseControls();
  physics->setEngineOn(s != TrafficStatus::EmptyEngineOff);
  if (s == TrafficStatus::AIDriven || s == TrafficStatus::PoliceCar) followFrom(-1);
}

void TrafficAI::fixedUpdate() {
  if (!physics) return;
  applyStatus();
  const float dt = engine::Time::fixedDeltaTime();
  switch (status()) {
    case TrafficStatus::EmptyEngineOff:
      physics->releaseControls();
      physics->handbrake = true;
      break;
    case TrafficStatus::EmptyEngineOn:
      // The handbrake, not the pedal: an automatic gearbox takes a held pedal at a stand as
      // the wish to back up.
      physics->releaseControls();
      physics->handbrake = true;
      break;
    case TrafficStatus::AIDriven:
      laneDrive(dt, false);
      break;
    case TrafficStatus::PlayerDriven:
      playerDrive();
      break;
    case TrafficStatus::PoliceCar:
      chase(dt);
      break;
  }
}

void TrafficAI::playerDrive() {
  const ControlFlags& c = gameObject().engine().service<ControlFlags>();
  physics->throttle = c.throttle;
  physics->brake = c.brake;
  physics->steer = c.steer;
  physics->handbrake = c.handbrake;
}

// ---- Following the lanes.

int TrafficAI::chooseWay(int from, bool police) const {
  const LaneGraph* lanes = system() ? system()->lanes() : nullptr;
  if (!lanes || from < 0) return -1;
  const int n = lanes->wayCount(from);
  if (n <= 0) return -1;
  // Keep the lane; only at its end pick one of the ways through the junction.
  int ways[8];
  int count = 0;
  for (int i = 0; i < n && count < 8; ++i) {
    const int to = lanes->next(from, i);
    if (to >= 0 && lanes->junctionBetween(from, to) >= 0) ways[count++] = to;
  }
  if (count == 0) return lanes->next(from, 0);
  if (police) {
    if (engine::GameObject* p = system()->player()) {
      // Greedy: the way that ends nearest the player.
      const Vector3 goal = p->transform().position();
      int best = ways[0];
      float bestD = kFar;
      for (int i = 0; i < count; ++i) {
        const float d = math::distance(flat(lanes->position(ways[i])), flat(goal));
        if (d < bestD) {
          bestD = d;
          best = ways[i];
        }
      }
      return best;
    }
  }
  return ways[gameObject().engine().random().range(0, count)];
}

void TrafficAI::advance(bool police) {
  TrafficSystem* sys = system();
  const LaneGraph* lanes = sys->lanes();
  if (crossing_ >= 0 && lanes->junctionBetween(previous_, target_) < 0) {
    // Past the first waypoint beyond the junction: it is free for the next car.
    sys->releaseJunction(crossing_, *this);
    crossing_ = -1;
  }
  previous_ = target_;
  target_ = after_ >= 0 ? after_ : chooseWay(previous_, police);
  after_ = chooseWay(target_, police);
  const int j = lanes->junctionBetween(previous_, target_);
  if (j >= 0) crossing_ = j;
  waiting_ = false;
  standing_ = 0;
}

Vector3 TrafficAI::aimPoint(float lookAhead) const {
  const LaneGraph* lanes = system()->lanes();
  const Vector3 pos = flat(transform().position());
  const Vector3 b = flat(lanes->position(target_));
  if (previous_ < 0) return b;
  // Pure pursuit on the line from the last waypoint to the next, so the car keeps to the
  // lane's centre rather than cutting toward each waypoint.
  const Vector3 a = flat(lanes->position(previous_));
  const Vector3 ab = b - a;
  const float len = glm::length(ab);
  if (len < 1e-3f) return b;
  const Vector3 dir = ab / len;
  const float along = math::clamp(glm::dot(pos - a, dir), 0.0f, len) + lookAhead;
  if (along <= len) return a + dir * along;
  if (after_ < 0) return b;
  const Vector3 c = flat(lanes->position(after_));
  const float rest = along - len;
  const float bc = glm::length(c - b);
  return bc > 1e-3f ? b + (c - b) * std::min(rest / bc, 1.0f) : b;
}

float TrafficAI::gapAhead() const {
  const TrafficSystem* sys = system();
  const engine::Transform& t = transform();
  const Vector3 pos = t.position(), fwd = flat(t.forward()), right = flat(t.right());
  float best = kFar;
  for (const TrafficAI* other : sys->vehicles()) {
    if (other == this) continue;
    const Vector3 rel = flat(other->transform().position() - pos);
    const float along = glm::dot(rel, fwd);
    if (along <= 0 || along > followDistance + obstacleRange) continue;
    if (std::fabs(glm::dot(rel, right)) > laneHalfWidth) continue;
    best = std::min(best, along);
  }
  return best;
}

bool TrafficAI::partOfPlayer(const engine::Transform* t) const {
  const TrafficSystem* sys = system();
  engine::GameObject* player = sys ? sys->player() : nullptr;
  if (!player || !t) return false;
  const engine::Transform& p = player->transform();
  // The player, or the vehicle the player sits in (the player is parented into its seat).
  for (const engine::Transform* x = &p; x; x = x->parent())
    if (x == t) return true;
  for (const engine::Transform* x = t; x; x = x->parent())
    if (x == &p) return true;
  return false;
}

float TrafficAI::lookForObstacles(bool police) {
  obstacleAge_ += engine::Time::fixedDeltaTime();
  // Each car looks ten times a second, spread over the steps by its own phase.
  const auto step =
      static_cast<uint32_t>(engine::Time::fixedTime() / engine::Time::fixedDeltaTime() + 0.5f);
  const uint32_t every = std::max<uint32_t>(
      1, static_cast<uint32_t>(kObstacleInterval / engine::Time::fixedDeltaTime()));
  if (obstacleAge_ < kObstacleInterval * 1.5f && (step + phase_) % every != 0) return obstacle_;
  obstacleAge_ = 0;
  obstacle_ = kFar;
  const engine::Transform& t = transform();
  const Vector3 fwd = math::normalized(flat(t.forward()));
  if (math::sqrMagnitude(fwd) == 0) return obstacle_;
  const Vector3 origin = t.position() + fwd * frontOffset + Vector3{0, obstacleRadius + 0.25f, 0};
  engine::RaycastHit hit;
  engine::PhysicsWorld& world = gameObject().engine().service<engine::PhysicsWorld>();
  if (world.sphereCast(origin, obstacleRadius, fwd, obstacleRange,
                       static_cast<uint32_t>(obstacleMask), engine::QueryTriggerInteraction::Ignore,
                       &hit, physics->body())) {
    const bool ground = hit.normal.y > 0.7f;
    if (!ground && !(police && partOfPlayer(hit.transform))) obstacle_ = hit.distance + frontOffset;
  }
  return obstacle_;
}

void TrafficAI::steerTo(const Vector3& aim, bool backwards) {
  const engine::Transform& t = transform();
  const Vector3 to = flat(aim - t.position());
  const Vector3 fwd = flat(t.forward());
  if (math::sqrMagnitude(to) < 1e-4f || math::sqrMagnitude(fwd) < 1e-6f) {
    physics->steer = 0;
    return;
  }
  const float angle = math::signedAngle(fwd, to, math::kUp);
  const float lock = std::max(physics->steerLock(), 1.0f);
  physics->steer = math::clamp((backwards ? -angle : angle) / lock, -1.0f, 1.0f);
}

void TrafficAI::holdSpeed(float wanted, float /*dt*/) {
  desired_ = wanted;
  const float v = physics->forwardSpeed();
  physics->handbrake = false;
  if (wanted < 0.3f) {
    // Brake down to a stand, then hold on the handbrake so the gearbox stays in first.
    physics->throttle = 0;
    const bool rolling = std::fabs(v) > 0.4f;
    physics->brake = rolling ? 1.0f : 0.0f;
    physics->handbrake = !rolling;
    return;
  }
  const float err = wanted - v;
  physics->throttle = math::clamp01(err * 0.35f + 0.05f);
  physics->brake = err < -1.5f ? math::clamp01(-err * 0.25f) : 0.0f;
  if (physics->brake > 0) physics->throttle = 0;
}

void TrafficAI::laneDrive(float dt, bool police) {
  TrafficSystem* sys = system();
  const LaneGraph* lanes = sys ? sys->lanes() : nullptr;
  physics->handbrake = false;
  if (!lanes || lanes->waypointCount() == 0) {
    holdSpeed(0, dt);
    physics->steer = 0;
    return;
  }
  const engine::Transform& t = transform();
  const Vector3 pos = t.position();
  if (target_ < 0 || target_ >= lanes->waypointCount()) {
    followFrom(lanes->nearest(pos, t.forward()));
    if (target_ < 0) {
      holdSpeed(0, dt);
      return;
    }
    // The nearest waypoint may lie just behind: join the lane from there toward the next.
    if (glm::dot(flat(lanes->position(target_) - pos), flat(lanes->direction(target_))) < 0) {
      after_ = -1;
      advance(police);
    }
  }
  if (after_ < 0) after_ = chooseWay(target_, police);

  const float cruise = (police ? policeSpeed : cruiseSpeed) / 3.6f;
  const float v = std::max(physics->forwardSpeed(), 0.0f);
  // The junction ahead, if the way from the next waypoint crosses one.
  const int junctionAhead = after_ >= 0 ? lanes->junctionBetween(target_, after_) : -1;
  const float toTarget = glm::length(flat(lanes->position(target_) - pos));

  bool reached = toTarget < std::max(waypointReach, v * 0.25f);
  const bool behind =
      glm::dot(flat(pos - lanes->position(target_)), flat(lanes->direction(target_))) > 0;
  if (!reached) {
    // Passed it without coming close (pushed aside, say): count it once it is behind.
    reached = behind && toTarget < 8;
  }
  if (police && !reached && behind && toTarget > kLostDistance &&
      glm::dot(flat(lanes->position(target_) - pos), flat(t.forward())) < 0) {
    // A chasing police car far off its way with the waypoint behind it: going back for it
    // would only turn it into the buildings. Join the nearest lane the way it faces instead.
    followFrom(lanes->nearest(pos, t.forward()));
    holdSpeed(std::min(v, cruiseSpeed / 3.6f), dt);
    return;
  }
  float wanted = cruise;
  if (junctionAhead >= 0 && !police) {
    // Stop on the line, wait, then cross when nobody else is crossing.
    const float stopAt = std::max(toTarget - 1.0f, 0.0f);
    wanted = std::min(wanted, std::sqrt(2.0f * brakeDeceleration * stopAt));
    if (toTarget < waypointReach + 1.0f) {
      waiting_ = true;
      if (v < 0.5f) standing_ += dt;
      wanted = 0;
      if (standing_ >= junctionWait &&
          sys->reserveJunction(junctionAhead, *this, engine::Time::fixedTime())) {
        advance(police);
        wanted = cruise * 0.5f;
      }
      reached = false;
    }
  }
  if (reached) advance(police);

  // Slow for the turn ahead.
  if (after_ >= 0 && target_ >= 0) {
    const float turn = math::angle(flat(lanes->direction(target_)), flat(lanes->direction(after_)));
    const float nearTurn = 1.0f - math::clamp01((toTarget - 6.0f) / 20.0f);
    wanted = std::min(wanted, cruise * math::lerp(1.0f, 0.45f, (turn / 90.0f) * nearTurn));
    if (police && turn > 20.0f) {
      // A chase runs at twice the traffic's speed: brake in time to take the corner at a
      // speed the tyres hold, instead of skidding wide of it.
      const float corner = math::lerp(cruise, cornerSpeed / 3.6f, math::clamp01(turn / 90.0f));
      const float room = std::max(toTarget - 4.0f, 0.0f);
      wanted = std::min(wanted, std::sqrt(corner * corner + 2.0f * brakeDeceleration * room));
    }
  }
  if (crossing_ >= 0) wanted = std::min(wanted, cruise * 0.6f);

  // Keep the distance to the car ahead and stop for anything in the way.
  const float gap = std::min(gapAhead(), lookForObstacles(police));
  obstacle_ = std::min(obstacle_, gap);
  if (gap < kFar) {
    const float room = std::max(gap - stopDistance, 0.0f);
    const float keep = std::min(std::sqrt(2.0f * brakeDeceleration * room),
                                room * cruise / std::max(followDistance - stopDistance, 0.5f));
    wanted = std::min(wanted, keep);
  }

  steerTo(aimPoint(std::max(4.0f, v * 0.6f)), false);
  holdSpeed(wanted, dt);
}

void TrafficAI::chase(float dt) {
  TrafficSystem* sys = system();
  engine::GameObject* player = sys ? sys->player() : nullptr;
  if (!player) {
    laneDrive(dt, true);
    return;
  }
  const engine::Transform& t = transform();
  const Vector3 goal = player->transform().position();
  const float d = glm::length(flat(goal - t.position()));
  const float v = physics->forwardSpeed();

  if (backingOff_ > 0) {
    // Reverse away from what stopped it, wheels turned the other way.
    backingOff_ -= dt;
    physics->throttle = 0;
    physics->brake = 1;  // at a stand the automatic gearbox backs up on the brake pedal
    physics->handbrake = false;
    steerTo(goal, true);
    physics->steer = -detourSide_;
    return;
  }

  const LaneGraph* lanes = sys->lanes();
  const bool onLanes = lanes && lanes->waypointCount() > 0 && d > directChaseDistance;
  float other = kFar;
  if (onLanes) {
    laneDrive(dt, true);
    other = obstacle_;
  } else {
    // Close in straight at the player and ram: nothing of the player's counts as an obstacle.
    physics->handbrake = false;
    float wanted = policeSpeed / 3.6f;
    other = lookForObstacles(true);
    steerTo(goal, false);
    if (other < obstacleRange) {
      // Something else in the way: slow down and swing round it on the freer side.
      if (detour_ <= 0) detourSide_ = freeDistance(35) >= freeDistance(-35) ? 1.0f : -1.0f;
      detour_ = 1.2f;
      wanted = std::min(wanted, 6.0f);
    }
    if (detour_ > 0) {
      detour_ -= dt;
      physics->steer = detourSide_;
    }
    holdSpeed(wanted, dt);
  }

  // Pushing against something without getting anywhere: back off and try again.
  const bool blocked = other < stopDistance + 1.0f;
  if (std::fabs(v) < 1.0f && (physics->throttle > 0.5f || blocked)) {
    stuck_ += dt;
  } else {
    stuck_ = 0;
  }
  if (stuck_ > stuckTime) {
    backingOff_ = backOffTime;
    stuck_ = 0;
    if (detourSide_ == 0) detourSide_ = 1;
  }
}

float TrafficAI::freeDistance(float yawDegrees) const {
  const engine::Transform& t = transform();
  const Vector3 fwd = math::normalized(flat(t.forward()));
  const Vector3 dir = math::angleAxis(yawDegrees, math::kUp) * fwd;
  const Vector3 origin = t.position() + fwd * frontOffset + Vector3{0, obstacleRadius + 0.25f, 0};
  engine::RaycastHit hit;
  engine::PhysicsWorld& world = gameObject().engine().service<engine::PhysicsWorld>();
  if (world.sphereCast(origin, obstacleRadius, dir, obstacleRange * 1.5f,
                       static_cast<uint32_t>(obstacleMask), engine::QueryTriggerInteraction::Ignore,
                       &hit, physics->body()))
    return hit.distance;
  return obstacleRange * 1.5f;
}

}  // namespace driving
