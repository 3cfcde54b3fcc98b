// Gauges, pivots and trails: what the aircraft shows after the forces of a step.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {

// Flattened: see ProcessDrives.
[[gnu::flatten]] void GAircraft::ProcessPivots() {
  captureRoot();  // a no-op within a step: the root has not moved since the surfaces
  const engine::Vector3 p = rootPosition_;
  const float scale = globalSimulationScale;
  const float dt = engine::Time::fixedDeltaTime();

  if (gaugesAltimeterGenerate) gaugesAltimeter_output = (p.y + height) / scale;
  if (gaugesVarioGenerate) gaugesVario_output = (p.y + height - gaugesVario_lastValue) / dt / scale;
  gaugesVario_lastValue = p.y + height;
  if (gaugesRpmGenerate)
    gaugesRpm_output = (gaugesShaft_output - gaugesRpm_lastValue) / 360.0f / dt * 60.0f * 0.25f;
  gaugesRpm_lastValue = gaugesShaft_output;
  speed = speed * (1 - speed_filter) + glm::length(p - speed_lastPosition) / dt * speed_filter;
  speed_lastPosition = p;
  if (gaugesAirspeedGenerate) {
    neg_windspeed = -windAt(p) - shake();
    gaugesAirspeed_output = (glm::length(bodyVelocity) + glm::length(neg_windspeed)) / scale;
  }
  if (gaugesHeadingGenerate) {
    const engine::Vector3 f = rootAxes_.forward;
    // A single-argument arctangent: the reading repeats every half turn.
    gaugesHeading_output = std::atan(f.x / f.z) * 180.0f / engine::math::kPi;
    if (!std::isfinite(gaugesHeading_output)) gaugesHeading_output = f.x >= 0 ? 90.0f : -90.0f;
  }
  if (gaugesGsGenerate) {
    const engine::Vector3 d = bodyVelocity - gaugesGs_lastValue;
    gaugesGs_output = glm::dot(d, rootAxes_.up) / scale;
    gaugesHGs_output = glm::dot(d, rootAxes_.right) / scale;
  }
  gaugesGs_lastValue = bodyVelocity;

  GPivot::Registry& pivots = GPivot::anyPivots.get(gameObject().engine());
  for (int i = 0; i < surfacepivots_count; ++i)
    if (GPivot* pv = surfacepivots[static_cast<size_t>(i)].get())
      processPivot(*pv, pv->gameObject(), pivots);
  for (int i = 0; i < labeled_surfacepivots_count; ++i) {
    auto& d = *labeled_surfacepivots[static_cast<size_t>(i)];
    if (engine::GameObject* g = d.sceneObject.get()) processPivot(d, *g, pivots);
  }
}

void GAircraft::processPivot(GPivotDesc& pv, engine::GameObject& obj, GPivot::Registry& pivots) {
  using S = GPivot::TAxisSource;
  auto contribution = [&](S src, PivotSlot& slot, const std::string& name, float mn, float mx,
                          float turns) {
    auto sweep = [&](float v) { return mn + (mx - mn) * turns * v; };
    auto spin = [&](float g) { return (g - mn) * 360.0f * turns; };
    switch (src) {
      case S::dummy:
        return mn;
      case S::any: {
        const float v = GPivot::getAnyPivot(pivots, slot, name, {});
        if (std::fabs(mx - mn) < 1e-6f) return spin(v);
        return mn + v * (mx - mn) * turns;
      }
      case S::elevator:
        return sweep(inputElevator_output);
      case S::ailerons:
        return sweep(inputAilerons_output);
      case S::rudder:
        return sweep(inputRudder_output);
      case S::gearsdown:
        return sweep(inputGears_output);
      case S::flapsdown:
        return sweep(inputFlaps_output);
      case S::brakes:
        return sweep(inputBrakes_output);
      case S::throttle:
        return sweep(inputThrottle_output);
      case S::engine:
        return gaugesShaft_output;
      case S::altimeter:
        return spin(gaugesAltimeter_output);
      case S::vario:
        return spin(gaugesVario_output);
      case S::rpm:
        return spin(gaugesRpm_output);
      case S::velocity:
        return spin(gaugesAirspeed_output);
      case S::heading:
        return spin(gaugesHeading_output);
      case S::gs:
        return spin(gaugesGs_output);
      default:
        return 0.0f;
    }
  };
  float a = contribution(pv.ch1Source, pv.chSlots[0], pv.ch1SourceName, pv.ch1PivotAngleWhenMin,
                         pv.ch1PivotAngleWhenMax, pv.ch1PivotTurnsPerUnit) +
            contribution(pv.ch2Source, pv.chSlots[1], pv.ch2SourceName, pv.ch2PivotAngleWhenMin,
                         pv.ch2PivotAngleWhenMax, pv.ch2PivotTurnsPerUnit) +
            contribution(pv.ch3Source, pv.chSlots[2], pv.ch3SourceName, pv.ch3PivotAngleWhenMin,
                         pv.ch3PivotAngleWhenMax, pv.ch3PivotTurnsPerUnit);
  a = std::min(std::max(a, pv.limitMin), pv.limitMax);
  GPivot::setAnyPivot(pivots, pv.idSlot, pv.id, {}, a);
  const engine::Vector3 before = pv.localEulerAngles;
  switch (pv.rotationPivotAxis) {
    case GPivot::TAxisOrientation::up:
      pv.localEulerAngles = {pv.rotationAroundRightOffset, a + pv.rotationAroundUpOffset,
                             pv.rotationAroundForwardOffset};
      break;
    case GPivot::TAxisOrientation::forward:
      pv.localEulerAngles = {pv.rotationAroundRightOffset, pv.rotationAroundUpOffset,
                             a + pv.rotationAroundForwardOffset};
      break;
    default:
      pv.localEulerAngles = {a + pv.rotationAroundRightOffset, pv.rotationAroundUpOffset,
                             pv.rotationAroundForwardOffset};
      break;
  }
  // Writing the same angles again would only mark the part's subtree as moved.
  engine::Transform& t = obj.transform();
  if (pv.localEulerAngles != before || t.localRotation() != pv.writtenRotation) {
    t.setLocalEulerAngles(pv.localEulerAngles);
    pv.writtenRotation = t.localRotation();
  }
}

bool GAircraft::addTrails(const engine::Vector3& delta) {
  addTrails_value += delta;
  return true;
}

// Flattened: see ProcessDrives.
[[gnu::flatten]] void GAircraft::ProcessTrails() {
  bool advance = false;
  if (surfacetrails_interval_count < 2) {
    advance = true;
    surfacetrails_interval_count = surfacetrails_interval_maxcount;
  } else {
    surfacetrails_interval_count -= 1;
  }
  const engine::Vector3 p = transform().position();
  const engine::Vector3 w = windAt(p) * engine::Time::fixedDeltaTime();
  neg_windspeed = w;
  trailWash_.clear();
  for (int i = 0; i < labeled_surfacedrives_count; ++i) {
    const auto& d = *labeled_surfacedrives[static_cast<size_t>(i)];
    if (engine::GameObject* dg = d.sceneObject.get(); dg && d.bladeWashEnabled)
      trailWash_.push_back({worldPositionOf(*dg), d.bladeWashRadiusTangent, d.bladeWashSpeed});
  }
  for (int i = 0; i < surfacetrails_count; ++i)
    if (GTrail* t = surfacetrails[static_cast<size_t>(i)].get())
      processTrail(*t, t->gameObject(), t->trailEnabled, advance, w);
  for (int i = 0; i < labeled_surfacetrails_count; ++i) {
    auto& d = *labeled_surfacetrails[static_cast<size_t>(i)];
    if (engine::GameObject* g = d.sceneObject.get()) processTrail(d, *g, true, advance, w);
  }
}

// One step of a trail, done incrementally: the live run is found from the last step's without
// walking the ring, its drift is one vector, the blade wash visits only the blocks of slots
// near a drive, and the line is rewritten only when the slots it shows change.
void GAircraft::processTrail(GTrailDesc& t, engine::GameObject& obj, bool emitAllowed, bool advance,
                             const engine::Vector3& w) {
  constexpr int N = surfacetrails_points;
  const int blocks = (N + GTrailDesc::kBlock - 1) / GTrailDesc::kBlock;
  if (static_cast<int>(t.linePoints.size()) != N || static_cast<int>(t.blocks.size()) != blocks) {
    t.linePoints.assign(static_cast<size_t>(N), engine::Vector3{0});
    t.linePointsEnabled.assign(static_cast<size_t>(N), false);
    t.linePointsEnabledCount = 0;
    t.blocks.assign(static_cast<size_t>(blocks), GTrailDesc::Bounds{});
    t.runNewest = -1;
    t.runLength = 0;
    t.runDrift = engine::Vector3{0};
    t.lineStart = -1;
    t.lineCount = 0;
  }
  auto prev = [](int slot) { return slot == 0 ? N - 1 : slot - 1; };
  auto inRun = [&](int slot) {
    return t.runNewest >= 0 && (t.runNewest - slot + N) % N < t.runLength;
  };
  auto grow = [&](int slot, const engine::Vector3& p) {
    GTrailDesc::Bounds& b = t.blocks[static_cast<size_t>(slot / GTrailDesc::kBlock)];
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  };
  // The live run's points become plain points (it stops being the live run).
  bool settled = false;
  auto settle = [&] {
    if (t.runNewest < 0 || t.runDrift == engine::Vector3{0}) return;
    settled = true;
    for (int k = 0, s = t.runNewest; k < t.runLength; ++k, s = prev(s))
      t.linePoints[static_cast<size_t>(s)] += t.runDrift;
    t.runDrift = engine::Vector3{0};
  };
  auto rebuildBlocks = [&] {
    t.blocks.assign(t.blocks.size(), GTrailDesc::Bounds{});
    for (int s = 0; s < N; ++s)
      if (t.linePointsEnabled[static_cast<size_t>(s)])
        grow(s, t.linePoints[static_cast<size_t>(s)]);
  };

  if (advance) {
    t.linePoint = (t.linePoint + 1) % N;
    // A block starts afresh when the newest slot enters it.
    if (t.linePoint % GTrailDesc::kBlock == 0)
      t.blocks[static_cast<size_t>(t.linePoint / GTrailDesc::kBlock)] = GTrailDesc::Bounds{};
  }
  if (t.linePoint < 0 || t.linePoint >= N) t.linePoint = 0;
  const float control = t.mode == TTrailMode::throttle ? inputThrottle_output : inputTrails_output;
  const float altitude = transform().position().y + height;
  const bool emit = control > 0.1f && altitude < t.heightThreshold && emitAllowed;
  const int newest = t.linePoint;
  const size_t ns = static_cast<size_t>(newest);
  // The slot being overwritten leaves the live run if it was its oldest point.
  if (t.linePointsEnabled[ns] && inRun(newest) && t.runNewest != newest) t.runLength -= 1;
  if (t.linePointsEnabled[ns] != emit) t.linePointsEnabledCount += emit ? 1 : -1;
  t.linePointsEnabled[ns] = emit;

  // Which run is live now: the first connected group of enabled slots walking back from the
  // newest slot.
  if (emit) {
    const int before = prev(newest);
    if (t.runNewest == newest) {
      // The newest slot is rewritten in place.
    } else if (t.runNewest == before && t.linePointsEnabled[static_cast<size_t>(before)] &&
               t.runLength > 0) {
      t.runNewest = newest;
      t.runLength = std::min(t.runLength + 1, N);
    } else {
      settle();
      t.runNewest = newest;
      t.runLength = 1;
    }
  } else if (t.runNewest == newest) {
    // The run loses its newest slot.
    t.runNewest = prev(newest);
    t.runLength -= 1;
    if (t.runLength <= 0) t.runNewest = -1;
  }
  if (!emit && t.runNewest < 0 && t.linePointsEnabledCount > 0) {
    // No run in front: an older one further back becomes the live run, as it stands.
    settle();
    int s = prev(newest), k = 1;
    while (k < N && !t.linePointsEnabled[static_cast<size_t>(s)]) s = prev(s), ++k;
    if (t.linePointsEnabled[static_cast<size_t>(s)]) {
      t.runNewest = s;
      t.runLength = 0;
      for (int j = s; k <= N && t.linePointsEnabled[static_cast<size_t>(j)]; j = prev(j), ++k)
        ++t.runLength;
      rebuildBlocks();
    }
  }
  if (t.runNewest < 0) t.runLength = 0;

  // The newest slot: the emitter's position as it stands after this step's drift, which the
  // newest point takes without the extra drift of addTrails.
  const engine::Vector3 drift = w + addTrails_value;
  if (emit) {
    t.linePoints[ns] = worldPositionOf(obj) - t.runDrift - addTrails_value;
    grow(newest, t.linePoints[ns]);
  } else {
    t.linePoints[ns] = engine::Vector3{0};
  }
  engine::LineRenderer* line = t.lineStrip.get();
  if (t.linePointsEnabledCount <= 0 || t.runNewest < 0) {
    if (line && line->positionCount() != 0) line->setPositionCount(0);
    t.lineStart = -1;
    t.lineCount = 0;
    return;
  }
  t.runDrift += drift;

  // Blade wash: points near a drive are pushed back along the aircraft's forward axis.
  const int n = t.runLength;
  const int start = emit ? prev(newest) : t.runNewest;
  const int count = n >= 2 ? n - 1 : 0;
  const bool lineMoved = start != t.lineStart || count != t.lineCount;
  bool lineDirty = lineMoved || drift != engine::Vector3{0};
  washedSlots_.clear();
  if (!trailWash_.empty()) {
    const float scale = globalSimulationScale;
    const float dt = engine::Time::fixedDeltaTime();
    const engine::Vector3 fwd = transform().forward();
    for (const TrailWash& d : trailWash_) {
      const float R = d.radius;
      if (R == 0 || d.speed == 0) continue;
      const float reach = R * scale;
      // The drive in the run's own frame.
      const engine::Vector3 c = d.position - t.runDrift;
      for (int b = 0; b < blocks; ++b) {
        const GTrailDesc::Bounds& box = t.blocks[static_cast<size_t>(b)];
        const engine::Vector3 q = glm::clamp(c, box.min, box.max);
        if (glm::dot(q - c, q - c) >= reach * reach) continue;
        const int first = b * GTrailDesc::kBlock, last = std::min(first + GTrailDesc::kBlock, N);
        for (int s = first; s < last; ++s) {
          if (!t.linePointsEnabled[static_cast<size_t>(s)]) continue;
          // Slots back from the newest of the run (both in [0, N): no division needed).
          const int back = t.runNewest - s < 0 ? t.runNewest - s + N : t.runNewest - s;
          if (back >= n) continue;  // not in the live run
          engine::Vector3 P = t.linePoints[static_cast<size_t>(s)] + t.runDrift;
          const float dist = glm::length(P - d.position);
          if (!(dist < reach)) continue;
          P -= fwd * d.speed * scale * dt * (R - dist) * (R - dist) / (R * R);
          t.linePoints[static_cast<size_t>(s)] = P - t.runDrift;
          grow(s, t.linePoints[static_cast<size_t>(s)]);
          washedSlots_.push_back(s);
          if (line && !lineDirty && count > 0) {
            const int j = (start - s + N) % N;
            if (j < count) {
              line->positions[static_cast<size_t>(j)] = P;
              if (t.linePoints[static_cast<size_t>(s)] + t.runDrift != P) t.lineExact = false;
            }
          }
        }
      }
    }
  }
  if (!line) return;
  std::vector<engine::Vector3>& shown = line->positions;
  auto pointOf = [&](int slot) { return t.linePoints[static_cast<size_t>(slot)] + t.runDrift; };
  if (count == 0) {
    if (line->positionCount() != 0) line->setPositionCount(0);
    t.lineExact = true;
  } else if (lineDirty && t.lineExact && !settled && drift == engine::Vector3{0} &&
             t.lineStart >= 0 && prev(start) == t.lineStart &&
             static_cast<int>(shown.size()) == t.lineCount &&
             (count == t.lineCount || count == t.lineCount + 1)) {
    // The run advanced by one slot and nothing drifted: the shown points stay as they are,
    // one place further back, with the new slot in front (and the oldest dropped when the
    // length held). The points the wash moved this step are written again.
    if (count == t.lineCount) {
      std::copy_backward(shown.begin(), shown.end() - 1, shown.end());
      shown.front() = pointOf(start);
    } else {
      shown.insert(shown.begin(), pointOf(start));
    }
    for (int s : washedSlots_) {
      const int j = (start - s + N) % N;
      if (j < count) shown[static_cast<size_t>(j)] = pointOf(s);
    }
  } else if (lineDirty) {
    line->setPositionCount(count);
    for (int k = 0, s = start; k < count; ++k, s = prev(s))
      shown[static_cast<size_t>(k)] = pointOf(s);
    t.lineExact = true;
  }
  t.lineStart = start;
  t.lineCount = count;
}

}  // namespace game
