#pragma once
// An agent that finds its way over the navigation mesh and steers its object with the crowd.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavigationService;

class NavMeshAgent : public Component {
 public:
  // Saved fields.
  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  int areaMask = -1;
  bool updatePosition = true;  // off: the agent simulates, the Transform is not written
  bool updateRotation = true;

  bool setDestination(const Vector3& target);
  Vector3 destination() const { return hasTarget_ ? target_ : simPosition_; }
  void resetPath();
  // Moves the agent to the mesh point nearest `position` at once; the path is dropped.
  bool warp(const Vector3& position);

  bool isStopped() const { return isStopped_; }
  void setIsStopped(bool stopped) { isStopped_ = stopped; }

  Vector3 desiredVelocity() const;
  Vector3 velocity() const;
  // Where the agent is on the mesh (differs from the Transform when updatePosition is off).
  Vector3 nextPosition() const { return simPosition_; }
  // Tells the agent where its body really is, for a body that something else moves (a character
  // mover with updatePosition off): the agent slides there over the mesh and keeps its path and
  // destination; a jump too far to slide places it anew and asks for the same destination again.
  void setNextPosition(const Vector3& position);
  float remainingDistance() const;
  bool pathPending() const;
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  bool isOnNavMesh() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(Fields& f) override;

 private:
  friend class NavigationService;
  NavigationService* service() const;

  int crowdIndex_ = -1;
  bool registered_ = false;
  bool isStopped_ = false;
  bool hasTarget_ = false;
  bool arrived_ = false;
  Vector3 target_{0};
  Vector3 pathEnd_{0};  // where the path ends (short of target_ when partial)
  Vector3 simPosition_{0};
  Vector3 lastWritten_{0};  // the Transform position the crowd last wrote
};

}  // namespace engine
