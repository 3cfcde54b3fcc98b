/*
 * Lists a trail's settings for the engine, reads points out of its ring and converts trail modes
 * to and from text.
 */
#include "game/flight/GTrail.h"

namespace game {

void GTrailDesc::describeTrail(engine::Fields& f, bool component) {
  // The component lists the surface index before the mode, the record after it.
  if (component)
    f("surfaceId_int", surfaceId_int)("mode", mode);
  else
    f("mode", mode)("surfaceId_int", surfaceId_int);
  f("surfaceId", surfaceId)("startWidth", startWidth)("endWidth", endWidth)(
      "startColor", startColor)("endColor", endColor)("materialName", materialName)(
      "forceThreshold", forceThreshold)("speedThreshold", speedThreshold)(
      "heightThreshold", heightThreshold)("lineStrip", lineStrip)("linePoint", linePoint);
}

engine::Vector3 GTrailDesc::pointAt(int slot) const {
  const engine::Vector3& p = linePoints[static_cast<size_t>(slot)];
  const int n = static_cast<int>(linePoints.size());
  if (runNewest < 0 || n == 0) return p;
  // Counts slots backwards from the newest, wrapping round the ring. With n = 8, runNewest = 1 and
  // slot 6, back is 3, so a run of 4 includes the slot and adds runDrift.
  const int back = (runNewest - slot + n) % n;
  return back < runLength ? p + runDrift : p;
}

TTrailMode GTrail::toTTrailMode(const std::string& s) {
  // Any text other than exactly "throttle" means standard.
  return s == "throttle" ? TTrailMode::throttle : TTrailMode::standard;
}

std::string GTrail::fromTTrailMode(TTrailMode m) {
  return m == TTrailMode::throttle ? "throttle" : "standard";
}

SKYWAY_REGISTER(GTrail);

}  // namespace game
