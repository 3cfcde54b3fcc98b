/*
 * Ties a component to an agent in the Detour crowd run by the navigation service. Enabling
 * registers it and disabling unregisters it; commands go to the service, while the getters read
 * the crowd agent's current state on each call. That state is combined with the component's own
 * target and arrival flags, so the getters check those before trusting what the crowd holds.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationService.h"

namespace engine {

SKYWAY_REGISTER(NavMeshAgent).method("ResetPath", &NavMeshAgent::resetPath);

namespace {

Vector3 toVec(const float* p) {
  return Vector3(p[0], p[1], p[2]);
}

const dtCrowdAgent* crowdAgent(const NavigationService* s, int index) {
  // A negative index means the component has no crowd agent. The getters rely on the null result
  // for their default answers.
  if (!s || index < 0 || !s->crowd()) return nullptr;
  return s->crowd()->getAgent(index);
}

bool pending(const dtCrowdAgent* ag) {
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavMeshAgent::describe(Fields& f) {
  Component::describe(f);
  // These strings become the keys of the component's fields in a written scene, so renaming one
  // changes the file format.
  f("speed", speed)("angularSpeed", angularSpeed)("acceleration", acceleration)(
      "stoppingDistance", stoppingDistance)("radius", radius)("height", height)(
      "areaMask", areaMask)("updatePosition", updatePosition)("updateRotation", updateRotation);
}

NavigationService* NavMeshAgent::service() const {
  return gameObject().scene().engine().findService<NavigationService>();
}

void NavMeshAgent::onEnable() {
  gameObject().scene().engine().service<NavigationService>().registerAgent(*this);
}

void NavMeshAgent::onDisable() {
  if (NavigationService* s = service()) s->unregisterAgent(*this);
  hasTarget_ = false;
  arrived_ = false;
}

void NavMeshAgent::onDestroy() {
  if (NavigationService* s = service()) s->unregisterAgent(*this);
}

bool NavMeshAgent::setDestination(const Vector3& target) {
  NavigationService* s = service();
  return s && s->requestTarget(*this, target);
}

void NavMeshAgent::resetPath() {
  if (NavigationService* s = service()) s->resetTarget(*this);
}

bool NavMeshAgent::warp(const Vector3& position) {
  NavigationService* s = service();
  // An unregistered agent is refused before anything changes. Past this point the destination is
  // dropped, even if joining the crowd then fails.
  if (!s || !registered_) return false;
  hasTarget_ = false;
  arrived_ = false;
  return s->joinCrowd(*this, position);
}

void NavMeshAgent::setNextPosition(const Vector3& position) {
  if (NavigationService* s = service(); s && registered_) s->followPosition(*this, position);
}

Vector3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* ag = crowdAgent(service(), crowdIndex_);
  // Zero without a target, after arrival or while stopped, whatever the crowd still holds.
  // velocity() has no such checks, so it can differ from zero at the same moment.
  if (!ag || !hasTarget_ || arrived_ || isStopped_) return Vector3(0);
  return toVec(ag->dvel);
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = crowdAgent(service(), crowdIndex_);
  return ag ? toVec(ag->vel) : Vector3(0);
}

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* ag = crowdAgent(service(), crowdIndex_);
  // Zero also stands for no target, so it doesn't prove arrival by itself.
  if (!ag || !hasTarget_) return 0.0f;
  const Vector3 pos = toVec(ag->npos);
  if (arrived_) return math::distance(pos, pathEnd_);
  // With no valid path, pending or failed, the best estimate is the straight line to the requested
  // target.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return math::distance(pos, target_);
  // Along the corners the crowd keeps; past the last known corner, a straight line to the end.
  float sum = 0;
  Vector3 prev = pos;
  // Corners are packed as three floats each. From (0,0,0) through (3,0,0) to (3,0,4) the sum is 3
  // + 4 = 7. If the last one isn't the path's end and the corridor ends at (3,0,10), another 6
  // makes 13.
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vector3 c = toVec(&ag->cornerVerts[i * 3]);
    sum += math::distance(prev, c);
    prev = c;
  }
  // The count is tested first, so an empty corner list never reads index -1; the distance is then
  // the straight line from the agent.
  const bool reachesEnd =
      ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!reachesEnd) sum += math::distance(prev, toVec(ag->corridor.getTarget()));
  return sum;
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = crowdAgent(service(), crowdIndex_);
  return ag && hasTarget_ && !arrived_ && pending(ag);
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = crowdAgent(service(), crowdIndex_);
  if (!ag || !hasTarget_) return false;
  // Arrival counts as having a path, whatever target state the crowd reports.
  return arrived_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  const dtCrowdAgent* ag = crowdAgent(service(), crowdIndex_);
  if (!ag || !hasTarget_) return NavMeshPathStatus::PathInvalid;
  // After arrival, the gap between the path's end and the requested target decides: 0.5 apart is
  // partial, 0.005 apart is complete.
  if (arrived_)
    return math::distance(pathEnd_, target_) > 0.01f ? NavMeshPathStatus::PathPartial
                                                     : NavMeshPathStatus::PathComplete;
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial)
    return NavMeshPathStatus::PathPartial;
  // A request still pending also ends up here, so complete is a final answer only once
  // pathPending() is false.
  return NavMeshPathStatus::PathComplete;
}

bool NavMeshAgent::isOnNavMesh() const {
  const dtCrowdAgent* ag = crowdAgent(service(), crowdIndex_);
  return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace engine
