/*
 * Picks destinations for wandering agents in three layers: `muckAbout` decides whether an agent
 * needs a new one, `randomPoint` draws it, and `ensureBounds` supplies the box to draw from. The
 * box is cached twice, once per engine for the current mesh and once in the caller's own fields. A
 * failed draw changes nothing in the retry record, so the caller may simply try again.
 */
#include "game/characters/WanderTarget.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"

namespace characters {

namespace {

// The mesh pointer and the two counts together identify the bake the box belongs to; the -1
// defaults match no real mesh, so the first request computes it.
struct MeshBox {
  const void* mesh = nullptr;  // the Detour mesh the box was taken from
  int polygons = -1;
  int tiles = -1;
  bool any = false;
  engine::Vector3 min{0}, max{0};
};
engine::EngineLocal<MeshBox> kBox;

bool finite(const engine::Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool WanderTarget::ensureBounds(engine::Engine& e, engine::Vector3& minBounds,
                                engine::Vector3& maxBounds, float& boundsSize) {
  if (boundsSize >= 0) return true;
  auto* nav = e.findService<engine::NavigationService>();
  if (!nav || !nav->mesh().valid()) return false;
  MeshBox& box = kBox.get(e);
  const engine::NavMeshData& mesh = nav->mesh();
  // Comparing the counts as well as the pointer catches a new mesh that happens to sit at the old
  // address.
  if (box.mesh != mesh.detourMesh() || box.polygons != mesh.polygonCount() ||
      box.tiles != mesh.tileCount()) {
    box = MeshBox{mesh.detourMesh(), mesh.polygonCount(), mesh.tileCount()};
    constexpr float inf = std::numeric_limits<float>::infinity();
    engine::Vector3 lo(inf), hi(-inf);
    for (const engine::Vector3& v : mesh.calculateTriangulation().vertices) {
      lo.x = std::min(lo.x, v.x);
      hi.x = std::max(hi.x, v.x);
      lo.y = std::min(lo.y, v.y);
      hi.y = std::max(hi.y, v.y);
      lo.z = std::min(lo.z, v.z);
      hi.z = std::max(hi.z, v.z);
    }
    // With no vertices `lo` stays at +infinity and `hi` at -infinity, so the box is marked
    // unusable. The mesh's identity is already stored, so later calls don't triangulate it again.
    box.any = finite(lo) && finite(hi);
    box.min = lo;
    box.max = hi;
  }
  if (!box.any) return false;
  minBounds = box.min;
  maxBounds = box.max;
  // Set last, and the distance is never negative, so this also marks the caller's fields as
  // filled.
  boundsSize = engine::math::distance(box.min, box.max);
  return true;
}

std::optional<engine::Vector3> WanderTarget::randomPoint(engine::Engine& e,
                                                         engine::Vector3& minBounds,
                                                         engine::Vector3& maxBounds,
                                                         float& boundsSize) {
  if (!ensureBounds(e, minBounds, maxBounds, boundsSize)) return std::nullopt;
  engine::Random& r = e.random();
  const engine::Vector3 draw(r.range(minBounds.x, maxBounds.x), r.range(minBounds.y, maxBounds.y),
                             r.range(minBounds.z, maxBounds.z));
  engine::NavMeshHit hit;
  const engine::NavMeshData& mesh = e.findService<engine::NavigationService>()->mesh();
  // The search radius grows with the map: a box with a 500 metre diagonal gives 5 metres.
  if (!mesh.samplePosition(draw, hit, boundsSize / 100.0f, kWalkableMask) || !finite(hit.position))
    return std::nullopt;
  return hit.position;
}

bool WanderTarget::muckAbout(engine::NavMeshAgent& agent, engine::Vector3& minBounds,
                             engine::Vector3& maxBounds, float& boundsSize, LastTarget& last) {
  if (engine::math::magnitude(agent.desiredVelocity()) >= 0.1f) return false;
  const float now = engine::Time::time();
  const engine::Vector3 here = agent.nextPosition();
  constexpr float kNoHeadway = 0.05f;  // metres
  // Both conditions must hold to wait. An agent that has moved 0.05 or more since its last request
  // gets a new target at once, even within the half second.
  if (now - last.at < kStuckRetry && engine::math::distance(here, last.from) < kNoHeadway)
    return false;
  const auto target = randomPoint(agent.gameObject().engine(), minBounds, maxBounds, boundsSize);
  if (!target) return false;
  // Refused or not, the request counts: an agent the path finder cannot place waits too.
  last = {now, here};
  return agent.setDestination(*target);
}

}  // namespace characters
