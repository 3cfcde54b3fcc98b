#pragma once
// The engine's navigation: the current mesh, the crowd that moves the agents over it once a
// frame (after the per-frame callbacks, with scaled time) and the build from scene geometry
// when a scene has loaded.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Service.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshData.h"

class dtCrowd;

namespace engine {

class NavMeshAgent;

class NavigationService : public Service {
 public:
  // Adds geometry to a scene build (static colliders, terrain...); registered once per program.
  using Collector = void (*)(Engine&, NavMeshBuildInput&);
  static void registerCollector(Collector collector);

  explicit NavigationService(Engine& engine);
  ~NavigationService() override;

  NavMeshData& mesh() { return mesh_; }
  const NavMeshData& mesh() const { return mesh_; }

  // Used by scene-driven builds.
  NavMeshBuildSettings settings;
  // Build from the loaded scenes' geometry when a scene with NavMeshSource objects has loaded.
  bool buildOnSceneLoad = true;

  NavMeshBuildInput gatherSceneGeometry();
  bool buildFromScene();
  bool build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);
  bool load(const std::string& path);
  void clear();
  // Also re-fills the crowd's filters, so walking agents feel the change.
  void setAreaCost(int area, float cost);

  void afterUpdate();
  void sceneUnloading(Scene& scene) override;
  void sceneLoaded(Scene& scene) override;

  // ---- Used by NavMeshAgent.
  void registerAgent(NavMeshAgent& agent);
  void unregisterAgent(NavMeshAgent& agent);
  // Joins the crowd at the agent's position (snapped to the mesh); false when off the mesh.
  bool joinCrowd(NavMeshAgent& agent, const Vector3& position);
  void leaveCrowd(NavMeshAgent& agent);
  bool requestTarget(NavMeshAgent& agent, const Vector3& target);
  // Moves the crowd agent to where its body is, keeping its target: over the mesh for short
  // moves, by joining anew for long ones.
  void followPosition(NavMeshAgent& agent, const Vector3& position);
  void resetTarget(NavMeshAgent& agent);
  dtCrowd* crowd() const { return crowd_.get(); }
  size_t agentCount() const { return agents_.size(); }

 private:
  struct CrowdDeleter {
    void operator()(dtCrowd* c) const;
  };
  void recreateCrowd();
  int filterSlot(int areaMask);
  void applyParams(NavMeshAgent& agent);
  void afterAgentStep(NavMeshAgent& agent, float dt);

  NavMeshData mesh_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::vector<NavMeshAgent*> agents_;  // enabled agents, in the order they were enabled
  std::array<int, 16> filterMasks_{};
  int filterCount_ = 0;
  SubscriptionId sceneLoadedSub_ = 0;
  bool builtFromScene_ = false;          // such a mesh goes with its scene
  const Scene* handledScene_ = nullptr;  // the scene load already answered
  int64_t handledFrame_ = -1;
};

}  // namespace engine
