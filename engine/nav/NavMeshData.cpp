/*
 * Turns collected triangles and volumes into a tiled Detour mesh, writes and reloads it, and
 * answers nearest-point, path, ray and triangulation requests on it. A build bins the input by
 * tile, runs the Recast steps for one tile at a time and adds the results to a single dtNavMesh; a
 * load fills such a mesh from a file. Both finish in adopt, which installs the mesh together with
 * a query object bound to it. Point, path and ray queries make their filter afresh from the area
 * mask and the current costs, so a changed cost needs no rebuild.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace engine {

namespace {

constexpr uint32_t kFileMagic = 0x564E4B53;  // "SKNV"
constexpr uint32_t kFileVersion = 1;
// Caps both the polygon list and the corner list of a path. A route cut off by it does not end in
// the goal polygon and is reported as partial.
constexpr int kMaxPathPolys = 1024;
// Size of the search node pool. A search that uses it up returns the best route found so far,
// which calculatePath reports as partial.
constexpr int kMaxQueryNodes = 4096;
// Start and end of a path query must lie this close to the mesh.
const float kPathHalfExtents[3] = {2.0f, 4.0f, 2.0f};

// Recast keeps 0 for "no area"; our area n travels as n + 1 until the Detour polygons.
unsigned char recastArea(int area) {
  return static_cast<unsigned char>(area + 1);
}

// One bit per area, matching the polygon flags set in TileBuilder::build. Detour flags have 16
// bits, so only the low half of the mask takes part: -1 becomes 0xFFFF.
unsigned short areaFlags(int areaMask) {
  return static_cast<unsigned short>(areaMask & 0xFFFF);
}

// Number of bits needed to number v items: 30 and 32 give 5, 33 gives 6, 0 and 1 give 0.
int ilog2Ceil(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

// This and the next four types free their Recast object at scope exit, so the tile build can
// return early from any step. They own a raw pointer and must not be copied, or it would be freed
// twice.
struct HeightfieldPtr {
  rcHeightfield* p = rcAllocHeightfield();
  ~HeightfieldPtr() { rcFreeHeightField(p); }
};
struct CompactPtr {
  rcCompactHeightfield* p = rcAllocCompactHeightfield();
  ~CompactPtr() { rcFreeCompactHeightfield(p); }
};
struct ContoursPtr {
  rcContourSet* p = rcAllocContourSet();
  ~ContoursPtr() { rcFreeContourSet(p); }
};
struct PolyMeshPtr {
  rcPolyMesh* p = rcAllocPolyMesh();
  ~PolyMeshPtr() { rcFreePolyMesh(p); }
};
struct DetailPtr {
  rcPolyMeshDetail* p = rcAllocPolyMeshDetail();
  ~DetailPtr() { rcFreePolyMeshDetail(p); }
};

// Recast's timers and log are unused: a quiet context keeps the build cheap.
class QuietContext : public rcContext {
 public:
  QuietContext() : rcContext(false) {}
};

// Holds what all tiles of one build share, converted once for Recast. The input and settings are
// references and must outlive it. triAreas runs parallel to the input's triangles and volumePolys
// to its volumes, because tiles refer to both by index.
struct TileBuilder {
  const NavMeshBuildInput& input;
  const NavMeshBuildSettings& s;
  rcConfig base{};
  std::vector<float> verts;                     // flat xyz
  std::vector<unsigned char> triAreas;          // Recast area per triangle
  std::vector<std::vector<float>> volumePolys;  // each volume's footprint as flat xyz
  QuietContext ctx;

  // Builds one tile's Detour data from the triangles listed in `tris`.
  unsigned char* build(int tx, int ty, const float* orig, const std::vector<int>& tris,
                       const std::vector<int>& volumes, float minY, float maxY, int& outSize) {
    outSize = 0;
    // A copy, since the bounds below differ per tile while base serves them all.
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = orig[0] + static_cast<float>(tx) * tileWorld;
    // Recast rounds span tops up to the next cell: starting the grid half a cell low (and
    // lowering the result by as much below) centres that error instead of lifting the mesh.
    cfg.bmin[1] = minY - cfg.ch * 0.5f;
    cfg.bmin[2] = orig[2] + static_cast<float>(ty) * tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[1] = maxY;
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    // The grid reaches past the tile on all four sides. With 19.2 m tiles and a 1.5 m border, tile
    // 1 covers 17.7 to 39.9 m from the origin.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    HeightfieldPtr hf;
    if (!rcCreateHeightfield(&ctx, *hf.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
      return nullptr;
    std::vector<int> idx;
    std::vector<unsigned char> areas;
    idx.reserve(tris.size() * 3);
    areas.reserve(tris.size());
    const auto& indices = input.indices();
    // Only the index list is cut down to this tile; the indices still point into the full vertex
    // array, so nothing has to be renumbered.
    for (int t : tris) {
      idx.insert(idx.end(), {indices[t * 3], indices[t * 3 + 1], indices[t * 3 + 2]});
      areas.push_back(triAreas[t]);
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), idx.data(),
                              areas.data(), static_cast<int>(areas.size()), *hf.p,
                              cfg.walkableClimb))
      return nullptr;
    // The first filter makes low obstacles such as kerbs walkable when they are within a climb of
    // the floor beneath. It runs before the other two, so ledges and spots without headroom are
    // still taken out afterwards.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.p);

    CompactPtr chf;
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p, *chf.p))
      return nullptr;
    // The span count covers walkable spans only, so zero means this tile has no floor at all. The
    // caller then leaves the tile out.
    if (chf.p->spanCount == 0) return nullptr;

    // Solid insides first, then custom areas, "Not Walkable" last so it wins where volumes
    // overlap; all before the erosion so agents keep their radius away from them too.
    const float climb = s.agentClimb;
    for (int pass = 0; pass < 3; ++pass) {
      for (int vi : volumes) {
        const auto& v = input.volumes()[static_cast<size_t>(vi)];
        // Puts each volume into exactly one of the three passes; a solid one goes first whatever
        // its area says.
        const int volumePass = v.solid ? 0 : v.area == NavMesh::kNotWalkableArea ? 2 : 1;
        if (volumePass != pass) continue;
        const std::vector<float>& poly = volumePolys[static_cast<size_t>(vi)];
        const int n = static_cast<int>(v.footprint.size());
        // With a climb of 0.4, a box from 0 to 3 m clears the floor between -0.4 and 2.6 m. A box
        // 0.3 m high is left alone, since an agent can step onto it.
        if (v.solid) {
          // Only what lies more than a step below the top is inside; the top stays walkable.
          if (v.maxY - v.minY > climb)
            rcMarkConvexPolyArea(&ctx, poly.data(), n, v.minY - climb, v.maxY - climb, RC_NULL_AREA,
                                 *chf.p);
          continue;
        }
        const unsigned char area = pass == 2 ? RC_NULL_AREA : recastArea(v.area);
        // The range is widened by a climb both ways, so a floor lying slightly above or below the
        // volume is still marked.
        rcMarkConvexPolyArea(&ctx, poly.data(), n, v.minY - climb, v.maxY + climb, area, *chf.p);
      }
    }
    // Pulls the walkable surface back from walls and cleared areas by the agent radius, so the
    // mesh describes where the agent's centre may go.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return nullptr;
    // Watershed grows regions from the distance field, which has to be built first; the other two
    // methods do without it. The layer method takes no merge size, so mergeRegionArea has no
    // effect there.
    if (s.partition == NavMeshPartition::Watershed) {
      if (!rcBuildDistanceField(&ctx, *chf.p)) return nullptr;
      if (!rcBuildRegions(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return nullptr;
    } else if (s.partition == NavMeshPartition::Monotone) {
      if (!rcBuildRegionsMonotone(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea,
                                  cfg.mergeRegionArea))
        return nullptr;
    } else if (!rcBuildLayerRegions(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea)) {
      return nullptr;
    }

    ContoursPtr cset;
    // The tessellation flag applies the edge length limit to edges along walls only, not to those
    // between regions.
    if (!rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p,
                         RC_CONTOUR_TESS_WALL_EDGES))
      return nullptr;
    if (cset.p->nconts == 0) return nullptr;
    PolyMeshPtr pmesh;
    if (!rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) return nullptr;
    DetailPtr dmesh;
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *dmesh.p))
      return nullptr;
    // Detour indexes a tile's vertices with 16 bits and rejects a tile with 0xffff or more.
    if (pmesh.p->npolys == 0 || pmesh.p->nverts >= 0xffff) return nullptr;

    // Undoes the half cell by which the grid was started low, 0.1 m for 0.2 m cells. Polygon
    // vertices are stored as cell counts from bmin, so moving the bounds moves them; detail
    // vertices are world coordinates and are shifted one by one.
    pmesh.p->bmin[1] -= cfg.ch * 0.5f;
    pmesh.p->bmax[1] -= cfg.ch * 0.5f;
    for (int i = 0; i < dmesh.p->nverts; ++i) dmesh.p->verts[i * 3 + 1] -= cfg.ch * 0.5f;
    for (int i = 0; i < pmesh.p->npolys; ++i) {
      // Takes back the + 1 of recastArea and gives the polygon the flag bit of its area: Recast
      // area 4 becomes area 3 with flag 8, which a query mask with bit 3 lets through.
      const int area = pmesh.p->areas[i] == RC_NULL_AREA ? 0 : pmesh.p->areas[i] - 1;
      pmesh.p->areas[i] = static_cast<unsigned char>(area);
      pmesh.p->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // These three go to Detour in world units, unlike the fields of the same name in cfg, which
    // count voxels.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // Recast took the border off these bounds when it built the contours, so they are the tile's
    // own edges, where neighbouring tiles get linked.
    dtVcopy(params.bmin, pmesh.p->bmin);
    dtVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // Detour allocates this block and the caller owns it: it must be handed to a mesh or released
    // with dtFree.
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &outSize)) return nullptr;
    return data;
  }
};

Vector3 toVec(const float* p) {
  return Vector3(p[0], p[1], p[2]);
}

}  // namespace

// Detour objects come from Detour's own allocator and have to go back through its free functions,
// not through delete.
void NavMeshData::MeshDeleter::operator()(dtNavMesh* m) const {
  dtFreeNavMesh(m);
}
void NavMeshData::QueryDeleter::operator()(dtNavMeshQuery* q) const {
  dtFreeNavMeshQuery(q);
}

// A cost of 1 for every area makes path cost equal to distance until setAreaCost changes it.
NavMeshData::NavMeshData() {
  areaCosts_.fill(1.0f);
}
NavMeshData::~NavMeshData() = default;

void NavMeshData::clear() {
  // The query holds a pointer into the mesh, so it goes first.
  query_.reset();
  mesh_.reset();
}

// Takes over a finished mesh. The new query is set up before anything is replaced, so on failure
// the present mesh and query stay in use and the new mesh is freed with its unique_ptr.
bool NavMeshData::adopt(std::unique_ptr<dtNavMesh, MeshDeleter> mesh) {
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) return false;
  query_.reset();  // the query points into the old mesh
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  return true;
}

// Replaces the present mesh. The old one is dropped at the start, so a failed build leaves no
// mesh, and queries fail until a later build or load succeeds. True means at least one tile was
// made.
bool NavMeshData::build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
  clear();
  settings_ = settings;
  Vector3 bmin, bmax;
  if (!input.bounds(bmin, bmax)) return false;

  TileBuilder tb{input, settings};
  rcConfig& cfg = tb.base;
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentSlope;
  // Height and radius round up and climb rounds down, so voxel rounding does not let the agent
  // through gaps or up steps that are too much for it. The defaults give 10 cells of height, 2 of
  // climb and 2 of radius.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = settings.maxEdgeError;
  // Square metres become cell counts through the area of one cell: 2 m² at 0.3 m cells is 2 /
  // 0.09, cut to 22 cells.
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = settings.tileSize;
  // Each tile also sees this many cells of its neighbours, so erosion and regions at its edge take
  // the geometry beyond into account. A radius of 2 cells gives a border of 5 and, with 64-cell
  // tiles, a grid 74 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Cells become metres here, 6 cells of 0.3 m being 1.8 m. The lower limit of one cell keeps a
  // zero setting away from the detail step.
  cfg.detailSampleDist = cfg.cs * std::max(settings.detailSampleDistance, 1.0f);
  cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;

  for (const Vector3& v : input.vertices()) tb.verts.insert(tb.verts.end(), {v.x, v.y, v.z});
  const auto& indices = input.indices();
  const size_t ntris = input.triangleCount();
  const float walkableCos = std::cos(settings.agentSlope / 180.0f * 3.14159265f);
  tb.triAreas.resize(ntris);
  for (size_t t = 0; t < ntris; ++t) {
    const Vector3& a = input.vertices()[indices[t * 3]];
    const Vector3& b = input.vertices()[indices[t * 3 + 1]];
    const Vector3& c = input.vertices()[indices[t * 3 + 2]];
    const Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The y part of the unit normal is the cosine of the slope, so a larger value means flatter
    // ground. Triangles facing down fail the test, and so do those without area, whose length is
    // zero.
    const bool flat = len > 0 && n.y / len > walkableCos;
    const int area = input.areas()[t];
    // Not-walkable geometry still rasterizes as solid; its volume clears the surface.
    const int surface = (area == NavMesh::kNotWalkableArea || area < 0 || area >= kAreaCount)
                            ? NavMesh::kWalkableArea
                            : area;
    tb.triAreas[t] = flat ? recastArea(surface) : RC_NULL_AREA;
  }

  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // At least one tile each way, even when the input has no extent along an axis.
  const int tw = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
  const int th = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));
  const int tileBits = ilog2Ceil(static_cast<unsigned>(tw * th));
  // Checked before the bins are allocated; 14 bits allow 16384 tiles and leave 8 bits, or 256
  // polygons, for each.
  if (tileBits > 14) {
    Log::error(
        fmt::format("Navigation mesh: {}x{} tiles are too many; raise the tile size.", tw, th));
    return false;
  }
  // A 32-bit polygon reference holds tile, polygon and salt bits, and Detour's init refuses fewer
  // than 10 for the salt, which leaves 22 to share. A grid of 6 by 5 tiles takes 5 bits, leaving
  // 17, or 131072 polygons per tile.
  const int polyBits = 22 - tileBits;

  dtNavMeshParams params{};
  params.orig[0] = bmin.x;
  params.orig[1] = bmin.y;
  params.orig[2] = bmin.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) return false;

  // Bin the triangles by the tiles their bounds (grown by the tile border) touch.
  std::vector<std::vector<int>> bins(static_cast<size_t>(tw * th));
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  for (size_t t = 0; t < ntris; ++t) {
    Vector3 lo = input.vertices()[indices[t * 3]], hi = lo;
    for (int k = 1; k < 3; ++k) {
      lo = glm::min(lo, input.vertices()[indices[t * 3 + k]]);
      hi = glm::max(hi, input.vertices()[indices[t * 3 + k]]);
    }
    // With 19.2 m tiles and a 1.5 m border, a triangle from 19.0 to 19.1 m gives floor(17.5 /
    // 19.2) = 0 and floor(20.6 / 19.2) = 1, so both tiles receive it. Without the border, tile 1
    // would miss geometry that its grid covers.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - border - bmin.x) / tileWorld)));
    const int x1 =
        std::min(tw - 1, static_cast<int>(std::floor((hi.x + border - bmin.x) / tileWorld)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - border - bmin.z) / tileWorld)));
    const int z1 =
        std::min(th - 1, static_cast<int>(std::floor((hi.z + border - bmin.z) / tileWorld)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        bins[static_cast<size_t>(z * tw + x)].push_back(static_cast<int>(t));
  }

  // Volumes likewise, with their footprints flattened once for Recast.
  std::vector<std::vector<int>> volumeBins(static_cast<size_t>(tw * th));
  for (size_t vi = 0; vi < input.volumes().size(); ++vi) {
    const auto& v = input.volumes()[vi];
    std::vector<float> poly;
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector2& p : v.footprint) {
      poly.insert(poly.end(), {p.x, v.minY, p.y});
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Added for every volume, also one that reaches no tile, so that a volume's index fits both
    // lists.
    tb.volumePolys.push_back(std::move(poly));
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - border - bmin.x) / tileWorld)));
    const int x1 =
        std::min(tw - 1, static_cast<int>(std::floor((hi.x + border - bmin.x) / tileWorld)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.y - border - bmin.z) / tileWorld)));
    const int z1 =
        std::min(th - 1, static_cast<int>(std::floor((hi.y + border - bmin.z) / tileWorld)));
    // A volume wholly outside the mesh bounds ends up with an empty range here and lands in no
    // tile.
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        volumeBins[static_cast<size_t>(z * tw + x)].push_back(static_cast<int>(vi));
  }

  int tiles = 0;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      const auto& tris = bins[static_cast<size_t>(ty * tw + tx)];
      if (tris.empty()) continue;
      int size = 0;
      // All tiles get the same vertical range, so their height cells line up where they meet.
      unsigned char* data =
          tb.build(tx, ty, params.orig, tris, volumeBins[static_cast<size_t>(ty * tw + tx)], bmin.y,
                   bmax.y, size);
      // Null covers tiles without walkable ground as well as failed steps; either way the rest of
      // the mesh is still built.
      if (!data) continue;
      // With DT_TILE_FREE_DATA the mesh owns the data once it has been added. After a failure it
      // is still ours to free.
      if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        continue;
      }
      ++tiles;
    }
  }
  if (tiles == 0) return false;
  return adopt(std::move(mesh));
}

int NavMeshData::tileCount() const {
  if (!mesh_) return 0;
  const dtNavMesh* m = mesh_.get();
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    // Must stay the same test as the one in save, which writes this count ahead of the tiles it
    // lets through.
    if (t && t->header && t->dataSize > 0) ++n;
  }
  return n;
}

int NavMeshData::polygonCount() const {
  if (!mesh_) return 0;
  const dtNavMesh* m = mesh_.get();
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

// ---- Baked file: magic, version, mesh parameters, then each tile's Detour data.

bool NavMeshData::save(const std::string& path) const {
  if (!mesh_) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  auto put = [&](const void* p, size_t n) {
    out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
  };
  const dtNavMesh* m = mesh_.get();
  const dtNavMeshParams* params = m->getParams();
  put(&kFileMagic, 4);
  put(&kFileVersion, 4);
  put(params->orig, sizeof(float) * 3);
  put(&params->tileWidth, sizeof(float));
  put(&params->tileHeight, sizeof(float));
  // Copied into fixed 32-bit values so the file layout does not depend on the width of Detour's
  // fields.
  const int32_t maxTiles = params->maxTiles, maxPolys = params->maxPolys;
  put(&maxTiles, 4);
  put(&maxPolys, 4);
  // Of the build settings, only the agent's size and climb are stored; load leaves the others as
  // they are.
  put(&settings_.agentRadius, sizeof(float));
  put(&settings_.agentHeight, sizeof(float));
  put(&settings_.agentClimb, sizeof(float));
  uint32_t count = static_cast<uint32_t>(tileCount());
  put(&count, 4);
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (!t || !t->header || t->dataSize <= 0) continue;
    const uint32_t size = static_cast<uint32_t>(t->dataSize);
    put(&size, 4);
    put(t->data, size);
  }
  return static_cast<bool>(out);
}

bool NavMeshData::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // A short read counts as failure, so a file that ends early is refused at the field where it
  // breaks off.
  auto get = [&](void* p, size_t n) {
    in.read(static_cast<char*>(p), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
  };
  uint32_t magic = 0, version = 0;
  if (!get(&magic, 4) || !get(&version, 4) || magic != kFileMagic || version != kFileVersion) {
    Log::warning(fmt::format("Navigation mesh file '{}' is not a baked mesh.", path));
    return false;
  }
  dtNavMeshParams params{};
  int32_t maxTiles = 0, maxPolys = 0;
  // Read into a copy that reaches settings_ only after adopt succeeds; a failed load changes
  // neither the settings nor the present mesh.
  NavMeshBuildSettings loaded = settings_;
  uint32_t count = 0;
  if (!get(params.orig, sizeof(float) * 3) || !get(&params.tileWidth, sizeof(float)) ||
      !get(&params.tileHeight, sizeof(float)) || !get(&maxTiles, 4) || !get(&maxPolys, 4) ||
      !get(&loaded.agentRadius, sizeof(float)) || !get(&loaded.agentHeight, sizeof(float)) ||
      !get(&loaded.agentClimb, sizeof(float)) || !get(&count, 4))
    return false;
  // Checked before the values are used to size the mesh; a file cannot hold more tiles than its
  // own limit.
  if (maxTiles <= 0 || maxPolys <= 0 || count > static_cast<uint32_t>(maxTiles)) return false;
  params.maxTiles = maxTiles;
  params.maxPolys = maxPolys;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) return false;
  constexpr uint32_t kMaxTileBytes = 64u << 20;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    // The size comes from the file and decides an allocation, so it must at least hold a tile
    // header and stay within 64 MiB.
    if (!get(&size, 4) || size < sizeof(dtMeshHeader) || size > kMaxTileBytes) return false;
    // Allocated through Detour, because the mesh later releases the block with dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) return false;
    if (!get(data, size) || dtStatusFailed(mesh->addTile(data, static_cast<int>(size),
                                                         DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      Log::warning(fmt::format("Navigation mesh file '{}' has a broken tile.", path));
      return false;
    }
  }
  if (!adopt(std::move(mesh))) return false;
  settings_ = loaded;
  return true;
}

// ---- Queries.

void NavMeshData::setAreaCost(int area, float cost) {
  // Areas out of range are ignored. Zero and negative costs are raised to 0.001, so crossing an
  // area always adds to the path cost.
  if (area >= 0 && area < kAreaCount) areaCosts_[static_cast<size_t>(area)] = std::max(cost, 1e-3f);
}

float NavMeshData::areaCost(int area) const {
  return area >= 0 && area < kAreaCount ? areaCosts_[static_cast<size_t>(area)] : 1.0f;
}

// A polygon passes when its area's bit is in the mask. The costs weigh only on path searches; they
// do not change which point is nearest.
void NavMeshData::fillFilter(dtQueryFilter& filter, int areaMask) const {
  filter.setIncludeFlags(areaFlags(areaMask));
  filter.setExcludeFlags(0);
  for (int a = 0; a < kAreaCount; ++a) filter.setAreaCost(a, areaCosts_[static_cast<size_t>(a)]);
}

bool NavMeshData::findNearest(const Vector3& point, const Vector3& halfExtents, int areaMask,
                              Vector3& nearest) const {
  // On failure `nearest` keeps the value it came in with.
  if (!query_) return false;
  dtQueryFilter filter;
  fillFilter(filter, areaMask);
  dtPolyRef ref = 0;
  float out[3];
  const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  const float p[3] = {point.x, point.y, point.z};
  // Success with a zero ref means nothing was in the box.
  if (dtStatusFailed(query_->findNearestPoly(p, ext, &filter, &ref, out)) || ref == 0) return false;
  nearest = toVec(out);
  return true;
}

bool NavMeshData::samplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                                 int areaMask) const {
  hit = NavMeshHit{};
  // Written as a negation so that NaN is refused along with zero and negative distances.
  if (!query_ || !(maxDistance > 0) || !std::isfinite(maxDistance)) return false;
  dtQueryFilter filter;
  fillFilter(filter, areaMask);
  dtPolyRef ref = 0;
  float out[3];
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  const float p[3] = {point.x, point.y, point.z};
  if (dtStatusFailed(query_->findNearestPoly(p, ext, &filter, &ref, out)) || ref == 0) return false;
  const Vector3 nearest = toVec(out);
  // For a radius of 2, a point 1.5 m off in both x and z lies in the box but 2.12 m away, and is
  // refused below.
  const float d = math::distance(nearest, point);
  // The query box reaches past the radius in its corners.
  if (d > maxDistance) return false;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // The unchecked lookup is enough, since the reference came from this mesh just now.
  mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
  hit.position = nearest;
  hit.normal = Vector3(0, 1, 0);
  hit.distance = d;
  hit.mask = 1 << poly->getArea();
  hit.hit = true;
  return true;
}

bool NavMeshData::calculatePath(const Vector3& from, const Vector3& to, int areaMask,
                                NavMeshPath& path) const {
  path.clearCorners();
  if (!query_) return false;
  dtQueryFilter filter;
  fillFilter(filter, areaMask);
  const float a[3] = {from.x, from.y, from.z};
  const float b[3] = {to.x, to.y, to.z};
  dtPolyRef startRef = 0, endRef = 0;
  float startPos[3], endPos[3];
  // The status is not looked at: a search that fails or finds nothing leaves the reference at 0,
  // which is tested below for both ends.
  query_->findNearestPoly(a, kPathHalfExtents, &filter, &startRef, startPos);
  query_->findNearestPoly(b, kPathHalfExtents, &filter, &endRef, endPos);
  if (startRef == 0 || endRef == 0) return false;

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  const dtStatus st = query_->findPath(startRef, endRef, startPos, endPos, &filter, polys.data(),
                                       &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  // Partial when Detour says so or when the list stops in a polygon other than the goal's.
  const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
  float target[3];
  dtVcopy(target, endPos);
  // A partial path ends at the point of its last polygon nearest the goal.
  if (partial) query_->closestPointOnPoly(polys[npolys - 1], endPos, target, nullptr);

  std::vector<float> straight(kMaxPathPolys * 3);
  int ncorners = 0;
  // Pulls the polygon corridor tight into corner points, beginning with startPos and ending with
  // `target`, both on the mesh rather than the points passed in.
  if (dtStatusFailed(query_->findStraightPath(startPos, target, polys.data(), npolys,
                                              straight.data(), nullptr, nullptr, &ncorners,
                                              kMaxPathPolys)) ||
      ncorners == 0)
    return false;
  for (int i = 0; i < ncorners; ++i)
    path.corners.push_back(toVec(&straight[static_cast<size_t>(i) * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavMeshData::raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                          int areaMask) const {
  // True means blocked, also when there is no mesh, the start is off it or the cast fails. In
  // those cases the position stays at the source and hit.hit is not set; it is set only where the
  // ray meets an edge.
  hit = NavMeshHit{};
  hit.position = source;
  if (!query_) return true;
  dtQueryFilter filter;
  fillFilter(filter, areaMask);
  const float a[3] = {source.x, source.y, source.z};
  const float b[3] = {target.x, target.y, target.z};
  dtPolyRef startRef = 0;
  float startPos[3];
  query_->findNearestPoly(a, kPathHalfExtents, &filter, &startRef, startPos);
  if (startRef == 0) return true;  // not on the mesh: blocked where it starts
  float t = 0, normal[3] = {0, 0, 0};
  std::vector<dtPolyRef> polys(256);
  int npolys = 0;
  if (dtStatusFailed(query_->raycast(startRef, startPos, b, &filter, &t, normal, polys.data(),
                                     &npolys, static_cast<int>(polys.size()))))
    return true;
  const Vector3 s = toVec(startPos);
  // Detour leaves t at the largest float when the ray gets to its end without meeting an edge.
  if (t == std::numeric_limits<float>::max()) {
    hit.position = target;
    hit.distance = math::distance(s, target);
    return false;
  }
  // Otherwise t is the fraction of the way covered: from x = 0 to x = 10, t = 0.4 stops at x = 4.
  // Detour casts in the ground plane, so the height on this line may be off the surface and is
  // replaced by that of the last polygon crossed, if it can be found.
  Vector3 p = s + (target - s) * t;
  float h = p.y;
  if (npolys > 0 &&
      dtStatusSucceed(query_->getPolyHeight(polys[static_cast<size_t>(npolys - 1)], &p.x, &h)))
    p.y = h;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (npolys > 0) {
    mesh_->getTileAndPolyByRefUnsafe(polys[static_cast<size_t>(npolys - 1)], &tile, &poly);
    hit.mask = 1 << poly->getArea();
  }
  hit.position = p;
  hit.normal = toVec(normal);
  hit.distance = math::distance(s, p);
  hit.hit = true;
  return true;
}

// Returns the detail surface of all tiles as one indexed triangle list with an area per triangle;
// without a mesh the lists are empty.
NavMeshTriangulation NavMeshData::calculateTriangulation() const {
  NavMeshTriangulation out;
  if (!mesh_) return out;
  struct KeyHash {
    size_t operator()(const std::array<float, 3>& k) const {
      uint32_t h[3];
      std::memcpy(h, k.data(), sizeof(h));
      return (static_cast<size_t>(h[0]) * 73856093u) ^ (static_cast<size_t>(h[1]) * 19349663u) ^
             (static_cast<size_t>(h[2]) * 83492791u);
    }
  };
  // Maps a position to its index in out.vertices. Only exactly equal coordinates are joined: two
  // triangles sharing an edge give 4 vertices and 6 indices.
  std::unordered_map<std::array<float, 3>, int, KeyHash> welded;
  auto vertex = [&](const float* p) {
    const std::array<float, 3> key{p[0], p[1], p[2]};
    // The size before the push is the index the new vertex will get; for a known position emplace
    // changes nothing and returns the earlier index.
    auto [it, inserted] = welded.emplace(key, static_cast<int>(out.vertices.size()));
    if (inserted) out.vertices.push_back(toVec(p));
    return it->second;
  };
  const dtNavMesh* m = mesh_.get();
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* tile = m->getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Off-mesh connections are links between two points and have no surface to draw.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& pd = tile->detailMeshes[p];
      for (int j = 0; j < pd.triCount; ++j) {
        // A detail triangle takes four bytes: three corner indices and a byte of edge flags. In a
        // polygon with 5 vertices, corner 6 is the second of its detail vertices, at vertBase + 1.
        const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
        for (int k = 0; k < 3; ++k) {
          // Indices below the polygon's vertex count are tile vertices, the rest detail ones.
          const float* v = t[k] < poly.vertCount
                               ? &tile->verts[poly.verts[t[k]] * 3]
                               : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
          out.indices.push_back(vertex(v));
        }
        out.areas.push_back(poly.getArea());
      }
    }
  }
  return out;
}

}  // namespace engine
