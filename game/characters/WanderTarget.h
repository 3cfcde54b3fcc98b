#pragma once
// Where a wandering character walks next: a point drawn uniformly in the box around the whole
// navigation mesh, moved to the nearest walkable mesh point within a hundredth of the box's
// diagonal. Points that fall too far from any walkway (inside a block, over the water) find
// nothing, and the character draws again on a later frame.
//
// Each character keeps its own copy of the box (its minBoundsPoint, maxBoundsPoint and
// boundsSize fields, filled on its first request and never refreshed); the box itself is taken
// from the mesh's triangulation once per mesh, not once per character, since the city's
// triangulation is far too large to walk for every pedestrian that is spawned.
//
// A character whose last target got it nowhere (it stands on a patch of walkway that no drawn
// point can be reached from, so every path ends where it stands, or its agent is off the mesh
// and every request is refused) waits `kStuckRetry` before the next target instead of asking
// the path finder anew every frame.

#include <limits>
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class NavMeshAgent;
}  // namespace engine

namespace characters {

class WanderTarget {
 public:
  // The walkable area's mask bit.
  static constexpr int kWalkableMask = 1;
  static constexpr float kStuckRetry = 0.5f;  // seconds

  // A character's last target request: when, and where its agent stood then.
  struct LastTarget {
    float at = -std::numeric_limits<float>::infinity();
    engine::Vector3 from{0};
  };

  // Fills the box on the first call (boundsSize negative); false while there is no mesh or it
  // has no vertices, leaving the fields untouched so a later bake is seen.
  static bool ensureBounds(engine::Engine& e, engine::Vector3& minBounds,
                           engine::Vector3& maxBounds, float& boundsSize);
  // The next target, or none (no mesh yet, or the draw found no walkway near it).
  static std::optional<engine::Vector3> randomPoint(engine::Engine& e, engine::Vector3& minBounds,
                                                    engine::Vector3& maxBounds, float& boundsSize);
  // The agent's next destination when it stands (desired speed below 0.1): true when one was set.
  static bool muckAbout(engine::NavMeshAgent& agent, engine::Vector3& minBounds,
                        engine::Vector3& maxBounds, float& boundsSize, LastTarget& last);
};

}  // namespace characters
