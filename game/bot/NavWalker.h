#pragma once
// Walks the bot's player to a point over the navigation mesh: plans a path with the engine's
// navigation, then each frame steers toward the next corner through the movement axes. A
// target off the mesh (a helipad on open land) is reached by a last straight leg from the
// mesh's nearest point when nothing stands in the way; a target inside something solid (a
// building) counts as reached at that nearest point. When the player makes no headway
// (pushed, blocked, slid off the path) it plans again from where it stands; after a few plans
// without headway it gives up and says where it got stuck.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bot {

class Bot;

class NavWalker {
 public:
  struct Settings {
    float arriveRadius = 1.5f;   // metres, measured on the ground plane
    float cornerRadius = 0.75f;  // a corner this close counts as passed
    float snapDistance = 60.0f;  // how far from the mesh a target may lie
    float stuckSeconds = 3.0f;   // a window with less than a metre of headway is "no headway"
    int maxReplans = 4;
  };
  enum class Progress { Walking, Arrived, Stuck };

  NavWalker() = default;
  explicit NavWalker(Settings settings) : settings_(settings) {}

  // Plans from the player's position to the mesh point nearest `target`. False with `why` when
  // there is no player, no mesh near either end, or no path.
  bool start(Bot& bot, const engine::Vector3& target, std::string& why);
  // Steers for the coming frame. Stuck (also when the player died) sets `why`.
  Progress step(Bot& bot, std::string& why);

  // Where the walk ends: the target, or the mesh point nearest it when it cannot be walked to.
  const engine::Vector3& goal() const { return lastLeg_ ? target_ : goal_; }
  float plannedLength() const { return plannedLength_; }
  size_t cornerCount() const { return corners_.size(); }
  int replans() const { return replans_; }
  // Distance from the player to goal() on the ground plane; negative with no player.
  float remaining(Bot& bot) const;

 private:
  bool plan(Bot& bot, const engine::Vector3& from, std::string& why);

  Settings settings_;
  engine::Vector3 target_{0};  // the point asked for
  engine::Vector3 goal_{0};    // the mesh point nearest it
  bool lastLeg_ = false;       // walk on from goal_ to target_ over open ground
  std::vector<engine::Vector3> corners_;
  size_t next_ = 0;
  float plannedLength_ = 0;
  int replans_ = 0;
  double windowStart_ = 0;
  engine::Vector3 windowFrom_{0};
  float bestRemaining_ = 0;
};

}  // namespace bot
