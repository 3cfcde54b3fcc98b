#pragma once
// Static access to the running engine's navigation mesh: build, bake, load and query it.

#include <string>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshTriangulation.h"

namespace engine {

class NavMesh {
 public:
  // Area types; masks carry one bit per area (walkable = 1 << 0 = 1).
  static constexpr int kWalkableArea = 0;
  static constexpr int kNotWalkableArea = 1;
  static constexpr int kJumpArea = 2;
  static constexpr int kAllAreas = -1;
  static constexpr int kAreaCount = 16;

  // "Walkable", "Not Walkable", "Jump", then the names given to custom areas; -1 when unknown.
  static int getAreaFromName(const std::string& name);
  // Names a custom area (3..15).
  static bool setAreaName(int area, const std::string& name);
  static void setAreaCost(int area, float cost);
  static float getAreaCost(int area);

  // Builds from the scene's marked geometry (NavMeshSource components and registered
  // collectors) or from the given input. Agents rejoin the new mesh where they stand.
  static bool build();
  static bool build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings = {});
  static bool save(const std::string& path);
  static bool load(const std::string& path);
  static void clear();
  static bool hasMesh();

  static bool samplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                             int areaMask);
  static bool calculatePath(const Vector3& from, const Vector3& to, int areaMask,
                            NavMeshPath& path);
  static bool raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask);
  static NavMeshTriangulation calculateTriangulation();
};

}  // namespace engine
