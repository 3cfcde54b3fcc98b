/*
 * Keeps a line's points within the current count, ignoring writes and answering zero for reads
 * outside it, and hands them out in world space.
 */
#include "engine/visual/LineRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(LineRenderer);

EngineLocal<bool> LineRenderer::drawn_;

void LineRenderer::describe(Fields& f) {
  f("positions", positions)("startWidth", startWidth)("endWidth", endWidth)(
      "startColor", startColor)("endColor", endColor)("useWorldSpace", useWorldSpace);
}

void LineRenderer::setPosition(int index, const Vector3& p) {
  if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::getPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3{0};
  return positions[static_cast<size_t>(index)];
}

// Returns a copy in either case. Local points go through the transform as it stands now, so a
// result taken before the object moves is out of date afterwards.
std::vector<Vector3> LineRenderer::worldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vector3> out;
  out.reserve(positions.size());
  for (const Vector3& p : positions) out.push_back(transform().transformPoint(p));
  return out;
}

}  // namespace engine
