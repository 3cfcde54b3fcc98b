#pragma once
// A built tiled navigation mesh with its query object: build from geometry, save and load the
// baked tiles, nearest point, path, raycast and whole-mesh triangulation. Detour types stay in
// the source file.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshTriangulation.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMeshData {
 public:
  static constexpr int kAreaCount = 16;  // Detour polygon flags are 16 bits: one per area

  NavMeshData();
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Replaces the mesh with one built from `input`; false (and an empty mesh) when nothing
  // walkable came out of it or the world is too large for the polygon references.
  bool build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings = {});
  bool save(const std::string& path) const;
  // Replaces the mesh with the baked one in `path`; on failure the current mesh is kept.
  bool load(const std::string& path);
  void clear();

  bool valid() const { return mesh_ != nullptr; }
  int tileCount() const;
  int polygonCount() const;
  const NavMeshBuildSettings& settings() const { return settings_; }

  // Cost multiplier of walking an area (1 by default).
  void setAreaCost(int area, float cost);
  float areaCost(int area) const;

  bool samplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) const;
  // Nearest point within a box of the given half-extents, no distance limit beyond the box.
  bool findNearest(const Vector3& point, const Vector3& halfExtents, int areaMask,
                   Vector3& nearest) const;
  bool calculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const;
  // True when the straight line over the mesh from `source` toward `target` is blocked; the
  // hit is where it stops.
  bool raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) const;
  NavMeshTriangulation calculateTriangulation() const;

  // For the crowd: the Detour objects, null while there is no mesh.
  dtNavMesh* detourMesh() const { return mesh_.get(); }
  dtNavMeshQuery* detourQuery() const { return query_.get(); }
  // Fills a Detour filter for an area mask with the current area costs.
  void fillFilter(dtQueryFilter& filter, int areaMask) const;

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* m) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
  };
  bool adopt(std::unique_ptr<dtNavMesh, MeshDeleter> mesh);

  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  NavMeshBuildSettings settings_;
  std::array<float, kAreaCount> areaCosts_;
};

}  // namespace engine
