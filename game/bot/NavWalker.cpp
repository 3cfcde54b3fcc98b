#include "game/bot/NavWalker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/bot/Bot.h"

namespace bot {
namespace {

using engine::math::flatDistance;

std::string at(const engine::Vector3& p) {
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

// Nothing solid on a line a metre above the ground from `from` to `to` (their heights apart).
bool openGround(const engine::Vector3& from, const engine::Vector3& to) {
  const engine::Vector3 lift{0, 1.0f, 0};
  engine::RaycastHit hit;
  return !engine::Physics::linecast(from + lift, to + lift, hit,
                                    engine::Physics::kDefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore);
}

}  // namespace

float NavWalker::remaining(Bot& bot) const {
  engine::GameObject* p = bot.player();
  return p ? flatDistance(p->transform().position(), goal()) : -1.0f;
}

bool NavWalker::plan(Bot& bot, const engine::Vector3& from, std::string& why) {
  engine::NavMeshHit start;
  const bool onMesh =
      engine::NavMesh::samplePosition(from, start, 5.0f, engine::NavMesh::kAllAreas);
  if (!onMesh && lastLeg_ && openGround(from, target_)) {
    // Already out on the last leg: straight on.
    corners_ = {from, target_};
  } else if (!onMesh) {
    why = fmt::format("the player at {} is not on the navigation mesh", at(from));
    return false;
  } else {
    engine::NavMeshPath path;
    engine::NavMesh::calculatePath(start.position, goal_, engine::NavMesh::kAllAreas, path);
    // The mesh point nearest the target may lie where no one can walk from here (a kiosk's
    // roof): a partial path ends at the reachable point nearest it, which is then the goal.
    if (path.status == engine::NavMeshPathStatus::PathPartial && !path.corners.empty() &&
        flatDistance(path.corners.back(), target_) <= settings_.snapDistance) {
      goal_ = path.corners.back();
      lastLeg_ = lastLeg_ && openGround(goal_, target_);
    } else if (path.status != engine::NavMeshPathStatus::PathComplete || path.corners.empty()) {
      why = fmt::format("no path from {} to {}", at(start.position), at(goal_));
      return false;
    }
    corners_ = path.corners;
    if (lastLeg_) corners_.push_back(target_);
  }
  next_ = corners_.size() > 1 ? 1 : 0;  // the first corner is where the player stands
  plannedLength_ = 0;
  for (size_t i = 1; i < corners_.size(); ++i)
    plannedLength_ += engine::math::distance(corners_[i - 1], corners_[i]);
  windowStart_ = bot.time();
  windowFrom_ = from;
  bestRemaining_ = flatDistance(from, goal());
  return true;
}

bool NavWalker::start(Bot& bot, const engine::Vector3& target, std::string& why) {
  engine::GameObject* p = bot.player();
  if (!p) {
    why = fmt::format("there is no object tagged \"{}\"", Bot::kPlayerTag);
    return false;
  }
  if (!engine::NavMesh::hasMesh()) {
    why = "the scene has no navigation mesh";
    return false;
  }
  engine::NavMeshHit end;
  if (!engine::NavMesh::samplePosition(target, end, settings_.snapDistance,
                                       engine::NavMesh::kAllAreas)) {
    why =
        fmt::format("no walkable ground within {:.0f} m of {}", settings_.snapDistance, at(target));
    return false;
  }
  target_ = target;
  goal_ = end.position;
  lastLeg_ = flatDistance(goal_, target_) > settings_.arriveRadius && openGround(goal_, target_);
  replans_ = 0;
  return plan(bot, p->transform().position(), why);
}

NavWalker::Progress NavWalker::step(Bot& bot, std::string& why) {
  engine::GameObject* p = bot.player();
  if (bot.playerDead()) {
    why = p ? std::string("the player died")
            : fmt::format("the object tagged \"{}\" is gone", Bot::kPlayerTag);
    bot.stopMoving();
    return Progress::Stuck;
  }
  const engine::Vector3 here = p->transform().position();
  const float left = flatDistance(here, goal());
  if (left <= settings_.arriveRadius) {
    bot.stopMoving();
    return Progress::Arrived;
  }

  // Headway: closer to the goal than ever in this window, or simply far from where it began.
  if (left < bestRemaining_ - 1.0f || flatDistance(here, windowFrom_) > 2.0f) {
    bestRemaining_ = std::min(bestRemaining_, left);
    windowStart_ = bot.time();
    windowFrom_ = here;
  } else if (bot.time() - windowStart_ > settings_.stuckSeconds) {
    if (replans_ >= settings_.maxReplans) {
      why = fmt::format("stuck at {} with {:.1f} m to go after {} new plans", at(here), left,
                        replans_);
      bot.stopMoving();
      return Progress::Stuck;
    }
    ++replans_;
    if (!plan(bot, here, why)) {
      bot.stopMoving();
      return Progress::Stuck;
    }
  }

  while (next_ + 1 < corners_.size() &&
         flatDistance(here, corners_[next_]) <= settings_.cornerRadius)
    ++next_;
  const engine::Vector3 aim = corners_[next_];
  engine::Vector3 d{aim.x - here.x, 0, aim.z - here.z};
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  if (len < 1e-4f) {
    bot.stopMoving();
    return Progress::Walking;
  }
  // Full throw along the way, easing off over the last metres so the player does not overrun.
  const float throwAmount = engine::math::clamp(left / 3.0f, 0.4f, 1.0f);
  bot.steer(d / len * throwAmount);
  return Progress::Walking;
}

}  // namespace bot
