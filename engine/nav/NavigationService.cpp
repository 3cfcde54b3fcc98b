/*
 * Owns the navigation mesh and the Detour crowd that walks agents over it. A crowd is bound to the
 * mesh it was initialised with, so build, clear and a successful load all end in recreateCrowd.
 * Agents hold an index into the crowd, -1 while outside it. Once a frame afterUpdate passes agent
 * settings and outside moves to the crowd and steps it, then afterAgentStep writes positions,
 * arrival and rotation back. lastWritten_ remembers the Transform's position, so a difference next
 * frame means other code moved the object.
 */
#include "engine/nav/NavigationService.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

namespace {

constexpr int kMaxAgents = 256;
// Moves of the Transform by other code shorter than this slide the agent over the mesh; longer
// ones place it anew.
constexpr float kSlideLimit = 2.0f;
// Arrival when the path's remaining length is within the stopping distance, or this close.
constexpr float kArriveEpsilon = 0.05f;

// A function-local static exists from the first call on, so static initialisers in other source
// files can register before this file's own globals are set up.
std::vector<NavigationService::Collector>& collectors() {
  static std::vector<NavigationService::Collector> list;
  return list;
}

bool finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void NavigationService::registerCollector(Collector collector) {
  auto& list = collectors();
  if (std::find(list.begin(), list.end(), collector) == list.end()) list.push_back(collector);
}

void NavigationService::CrowdDeleter::operator()(dtCrowd* c) const {
  dtFreeCrowd(c);
}

NavigationService::NavigationService(Engine& engine) : Service(engine) {
  runIn(FramePhase::Navigation, 0, "NavigationService", [this] { afterUpdate(); });
  // Scene loads are announced by the scene manager's event; the service hook is answered too,
  // once per load, should the engine forward them one day.
  sceneLoadedSub_ =
      engine.sceneManager().sceneLoaded.subscribe([this](Scene& scene) { sceneLoaded(scene); });
}

NavigationService::~NavigationService() {
  for (NavMeshAgent* a : agents_) {
    a->crowdIndex_ = -1;
    a->registered_ = false;
  }
  crowd_.reset();
}

// ---- Mesh.

NavMeshBuildInput NavigationService::gatherSceneGeometry() {
  NavMeshBuildInput input;
  for (NavMeshSource* s : engine().findObjectsOfType<NavMeshSource>())
    if (s->enabled()) s->collect(input);
  for (Collector c : collectors()) c(engine(), input);
  return input;
}

bool NavigationService::buildFromScene() {
  const bool ok = build(gatherSceneGeometry(), settings);
  // Set after build, which clears the flag, and also when the build failed.
  builtFromScene_ = true;
  return ok;
}

void NavigationService::sceneLoaded(Scene& scene) {
  const int64_t frame = engine().clock().frameCount;
  // The event and the hook may both announce one load; the same scene in the same frame is
  // answered once, even with building switched off.
  if (&scene == handledScene_ && frame == handledFrame_) return;
  handledScene_ = &scene;
  handledFrame_ = frame;
  if (!buildOnSceneLoad) return;
  for (const auto& g : scene.objects())
    if (g->getComponent<NavMeshSource>()) {
      // One source is enough, as the build gathers geometry from the whole engine; returning here
      // avoids a second build for the next source.
      buildFromScene();
      return;
    }
}

void NavigationService::sceneUnloading(Scene& /*scene*/) {
  if (builtFromScene_) clear();
}

bool NavigationService::build(const NavMeshBuildInput& input,
                              const NavMeshBuildSettings& buildSettings) {
  builtFromScene_ = false;
  const bool ok = mesh_.build(input, buildSettings);
  if (!ok) Log::warning("Navigation mesh: nothing walkable was built.");
  // Runs after a failed build too: the mesh is then empty and the old crowd must not outlive it.
  recreateCrowd();
  return ok;
}

bool NavigationService::load(const std::string& path) {
  if (!mesh_.load(path)) return false;
  builtFromScene_ = false;
  recreateCrowd();
  return true;
}

void NavigationService::clear() {
  builtFromScene_ = false;
  mesh_.clear();
  recreateCrowd();
}

void NavigationService::setAreaCost(int area, float cost) {
  mesh_.setAreaCost(area, cost);
  if (!crowd_) return;
  for (int i = 0; i < filterCount_; ++i)
    mesh_.fillFilter(*crowd_->getEditableFilter(i), filterMasks_[static_cast<size_t>(i)]);
}

void NavigationService::recreateCrowd() {
  // Agents rejoin the new crowd where they stand on the next frame; their paths are gone.
  for (NavMeshAgent* a : agents_) {
    // The indices must go before joinCrowd runs below: it calls leaveCrowd, which would otherwise
    // remove a stale index from the new crowd.
    a->crowdIndex_ = -1;
    a->hasTarget_ = false;
    a->arrived_ = false;
  }
  crowd_.reset();
  filterCount_ = 0;
  if (!mesh_.valid()) return;
  crowd_.reset(dtAllocCrowd());
  // An agentRadius of 0.4 gives 1.0 and one of 0.75 gives 1.5. Detour sizes its placement search
  // box from this value.
  const float maxRadius = std::max(1.0f, mesh_.settings().agentRadius * 2.0f);
  if (!crowd_ || !crowd_->init(kMaxAgents, maxRadius, mesh_.detourMesh())) {
    crowd_.reset();
    Log::error("Navigation: the crowd could not be created.");
    return;
  }
  // Takes slot 0 for the mask with every area bit set, before any agent joins; filterSlot falls
  // back on it when the slots run out.
  filterSlot(-1);
  for (NavMeshAgent* a : agents_) joinCrowd(*a, a->transform().position());
}

int NavigationService::filterSlot(int areaMask) {
  // Equal masks share a slot: with -1 in slot 0, masks 1, 5, 1 get slots 1, 2, 1. Slots stay taken
  // until recreateCrowd.
  for (int i = 0; i < filterCount_; ++i)
    if (filterMasks_[static_cast<size_t>(i)] == areaMask) return i;
  if (!crowd_) return 0;
  if (filterCount_ >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    Log::warning(
        fmt::format("Navigation: too many distinct area masks; {} walks all areas.", areaMask));
    return 0;
  }
  const int slot = filterCount_++;
  filterMasks_[static_cast<size_t>(slot)] = areaMask;
  mesh_.fillFilter(*crowd_->getEditableFilter(slot), areaMask);
  return slot;
}

// ---- Agents.

void NavigationService::registerAgent(NavMeshAgent& agent) {
  if (agent.registered_) return;
  agent.registered_ = true;
  agents_.push_back(&agent);
  // With no crowd or no mesh nearby this fails quietly; the agent stays registered and afterUpdate
  // tries again while there is a crowd.
  joinCrowd(agent, agent.transform().position());
}

void NavigationService::unregisterAgent(NavMeshAgent& agent) {
  if (!agent.registered_) return;
  leaveCrowd(agent);
  agent.registered_ = false;
  std::erase(agents_, &agent);
}

void NavigationService::applyParams(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0 || !crowd_) return;
  dtCrowdAgentParams p{};
  p.radius = std::max(agent.radius, 0.01f);
  p.height = std::max(agent.height, 0.01f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  // Stopping only caps the speed at zero; the target and path stay, so the agent walks on once
  // isStopped_ is cleared.
  p.maxSpeed = agent.isStopped_ ? 0.0f : std::max(agent.speed, 0.0f);
  // Both ranges scale with the radius: 0.5 gives 6 here and 15 below.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  // No visibility shortcuts: their raycasts ignore area costs and would cut across expensive
  // areas; the corridor's funnel already walks straight lines.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                  DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.queryFilterType = static_cast<unsigned char>(filterSlot(agent.areaMask));
  crowd_->updateAgentParameters(agent.crowdIndex_, &p);
}

bool NavigationService::joinCrowd(NavMeshAgent& agent, const Vector3& position) {
  leaveCrowd(agent);
  if (!crowd_ || !finite(position)) return false;
  dtCrowdAgentParams p{};
  // Placement needs only size and filter; applyParams sends the rest once the index is set, as it
  // ignores negative ones.
  p.radius = std::max(agent.radius, 0.01f);
  p.height = std::max(agent.height, 0.01f);
  p.queryFilterType = static_cast<unsigned char>(filterSlot(agent.areaMask));
  const float pos[3] = {position.x, position.y, position.z};
  const int idx = crowd_->addAgent(pos, &p);
  if (idx < 0) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) {  // nothing of the mesh near the position
    crowd_->removeAgent(idx);
    return false;
  }
  agent.crowdIndex_ = idx;
  applyParams(agent);
  agent.simPosition_ = Vector3(ag->npos[0], ag->npos[1], ag->npos[2]);
  if (agent.updatePosition) agent.transform().setPosition(agent.simPosition_);
  agent.lastWritten_ = agent.transform().position();
  return true;
}

void NavigationService::leaveCrowd(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

bool NavigationService::requestTarget(NavMeshAgent& agent, const Vector3& target) {
  if (agent.crowdIndex_ < 0 || !crowd_ || !finite(target)) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
  const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
  // Targets are snapped to the mesh first: the crowd expects a point on its polygon.
  const float* ext = crowd_->getQueryHalfExtents();
  // Twice the box used for placing agents: with a maximum radius of 1.0, Detour's half-extents 2,
  // 1.5, 2 become 4, 3, 4.
  const float big[3] = {ext[0] * 2.0f, ext[1] * 2.0f, ext[2] * 2.0f};
  const float p[3] = {target.x, target.y, target.z};
  dtPolyRef ref = 0;
  float snapped[3];
  // Detour reports success with ref 0 when the box holds no polygon the filter accepts, so both
  // are tested.
  if (dtStatusFailed(mesh_.detourQuery()->findNearestPoly(p, big, filter, &ref, snapped)) ||
      ref == 0)
    return false;
  if (!crowd_->requestMoveTarget(agent.crowdIndex_, ref, snapped)) return false;
  agent.hasTarget_ = true;
  agent.arrived_ = false;
  // Stores the snapped point, so a later rejoin asks for one already on the mesh.
  agent.target_ = Vector3(snapped[0], snapped[1], snapped[2]);
  agent.pathEnd_ = agent.target_;
  return true;
}

void NavigationService::followPosition(NavMeshAgent& a, const Vector3& now) {
  if (a.crowdIndex_ < 0 || !crowd_ || !finite(now)) return;
  // The distance is measured from the crowd's position: a nudge of 0.5 slides, a jump of 3
  // rejoins.
  if (math::distance(now, a.simPosition_) < kSlideLimit) {
    // Sliding moves the corridor's start and keeps the rest of the path.
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    const float np[3] = {now.x, now.y, now.z};
    if (ag->corridor.movePosition(np, mesh_.detourQuery(),
                                  crowd_->getFilter(ag->params.queryFilterType)))
      dtVcopy(ag->npos, ag->corridor.getPos());
    a.simPosition_ = Vector3(ag->npos[0], ag->npos[1], ag->npos[2]);
    a.lastWritten_ = now;
  } else {
    // Rejoining gives a new crowd agent without a target, so an unfinished one is requested again;
    // an arrived agent stays put.
    const bool keep = a.hasTarget_ && !a.arrived_;
    const Vector3 target = a.target_;
    if (joinCrowd(a, now) && keep) requestTarget(a, target);
  }
}

void NavigationService::resetTarget(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->resetMoveTarget(agent.crowdIndex_);
  agent.hasTarget_ = false;
  agent.arrived_ = false;
}

void NavigationService::afterUpdate() {
  if (!crowd_) return;
  // Snapshot: agents may be disabled by code run from here (none today, but cheap to be safe).
  std::vector<NavMeshAgent*> agents = agents_;
  for (NavMeshAgent* a : agents) {
    if (a->crowdIndex_ < 0) {
      joinCrowd(*a, a->transform().position());
      continue;
    }
    applyParams(*a);
    if (!a->updatePosition) continue;
    const Vector3 now = a->transform().position();
    // Someone else moved the object: follow it.
    if (math::distance(now, a->lastWritten_) > 1e-3f) followPosition(*a, now);
  }

  // At zero delta time settings and outside moves have been taken in above, but nobody steps. The
  // negated comparison also stops NaN.
  const float dt = Time::deltaTime();
  // The crowd divides by the step: never hand it a zero or broken one.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : agents)
    if (a->registered_ && a->crowdIndex_ >= 0) afterAgentStep(*a, dt);
}

void NavigationService::afterAgentStep(NavMeshAgent& a, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
    // Lost the mesh (it changed under the agent): place it again where it was.
    const bool keep = a.hasTarget_ && !a.arrived_;
    const Vector3 target = a.target_;
    if (joinCrowd(a, a.simPosition_) && keep) requestTarget(a, target);
    return;
  }
  a.simPosition_ = Vector3(ag->npos[0], ag->npos[1], ag->npos[2]);
  if (a.hasTarget_ && !a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    // The corridor can end short of an unreachable target, so pathEnd_ takes its end while target_
    // keeps the requested point.
    const float* end = ag->corridor.getTarget();
    a.pathEnd_ = Vector3(end[0], end[1], end[2]);
    // The crowd keeps only the next few corners. Until the last is flagged as the end, the path
    // goes on beyond them and arrival is not considered.
    const bool lastCornerIsEnd =
        ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (lastCornerIsEnd && a.remainingDistance() <= std::max(a.stoppingDistance, kArriveEpsilon)) {
      a.arrived_ = true;
      crowd_->resetMoveTarget(a.crowdIndex_);  // brakes with the agent's acceleration
    }
  }
  if (a.updatePosition) {
    a.transform().setPosition(a.simPosition_);
    // Read back so that rounding in the Transform's own conversion is not taken for an outside
    // move next frame.
    a.lastWritten_ = a.transform().position();
  }
  if (a.updateRotation) {
    // Dropping the vertical part keeps agents upright on slopes; at 0.1 or less the heading is
    // left alone, as a nearly still agent has no steady direction.
    const Vector3 flat(ag->vel[0], 0.0f, ag->vel[2]);
    if (math::magnitude(flat) > 0.1f) {
      Transform& t = a.transform();
      // The turn is limited per frame: angularSpeed 120 with dt 0.02 allows at most 2.4.
      t.setRotation(math::rotateTowards(t.rotation(), math::lookRotation(math::normalized(flat)),
                                        a.angularSpeed * dt));
    }
  }
}

}  // namespace engine
