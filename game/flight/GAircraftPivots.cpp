// Gauges, pivots and trails: what the aircraft shows after the forces of a step.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {

void GAircraft::ProcessPivots() {
  const engine::Transform& t = transform();
  const engine::Vector3 p = t.position();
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
    neg_windspeed = -GWindBasic::windAt(gameObject().engine(), p) - vibrationGet();
    gaugesAirspeed_output = (glm::length(bodyVelocity) + glm::length(neg_windspeed)) / scale;
  }
  if (gaugesHeadingGenerate) {
    const engine::Vector3 f = t.forward();
    // A single-argument arctangent: the reading repeats every half turn.
    gaugesHeading_output = std::atan(f.x / f.z) * 180.0f / engine::math::kPi;
    if (!std::isfinite(gaugesHeading_output)) gaugesHeading_output = f.x >= 0 ? 90.0f : -90.0f;
  }
  if (gaugesGsGenerate) {
    const engine::Vector3 d = bodyVelocity - gaugesGs_lastValue;
    gaugesGs_output = glm::dot(d, t.up()) / scale;
    gaugesHGs_output = glm::dot(d, t.right()) / scale;
  }
  gaugesGs_lastValue = bodyVelocity;

  for (int i = 0; i < surfacepivots_count; ++i)
    if (GPivot* pv = surfacepivots[static_cast<size_t>(i)].get())
      processPivot(*pv, pv->gameObject());
  for (int i = 0; i < labeled_surfacepivots_count; ++i) {
    auto& d = *labeled_surfacepivots[static_cast<size_t>(i)];
    if (engine::GameObject* g = d.sceneObject.get()) processPivot(d, *g);
  }
}

void GAircraft::processPivot(GPivotDesc& pv, engine::GameObject& obj) {
  using S = GPivot::TAxisSource;
  auto contribution = [&](S src, const std::string& name, float mn, float mx, float turns) {
    auto sweep = [&](float v) { return mn + (mx - mn) * turns * v; };
    auto spin = [&](float g) { return (g - mn) * 360.0f * turns; };
    switch (src) {
      case S::dummy:
        return mn;
      case S::any: {
        const float v = GPivot::getAnyPivot(name);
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
  float a = contribution(pv.ch1Source, pv.ch1SourceName, pv.ch1PivotAngleWhenMin,
                         pv.ch1PivotAngleWhenMax, pv.ch1PivotTurnsPerUnit) +
            contribution(pv.ch2Source, pv.ch2SourceName, pv.ch2PivotAngleWhenMin,
                         pv.ch2PivotAngleWhenMax, pv.ch2PivotTurnsPerUnit) +
            contribution(pv.ch3Source, pv.ch3SourceName, pv.ch3PivotAngleWhenMin,
                         pv.ch3PivotAngleWhenMax, pv.ch3PivotTurnsPerUnit);
  a = std::min(std::max(a, pv.limitMin), pv.limitMax);
  GPivot::setAnyPivot(pv.id, a);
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

void GAircraft::ProcessTrails() {
  bool advance = false;
  if (surfacetrails_interval_count < 2) {
    advance = true;
    surfacetrails_interval_count = surfacetrails_interval_maxcount;
  } else {
    surfacetrails_interval_count -= 1;
  }
  const engine::Vector3 p = transform().position();
  const engine::Vector3 w =
      GWindBasic::windAt(gameObject().engine(), p) * engine::Time::fixedDeltaTime();
  neg_windspeed = w;
  trailWash_.clear();
  for (int i = 0; i < labeled_surfacedrives_count; ++i) {
    const auto& d = *labeled_surfacedrives[static_cast<size_t>(i)];
    if (engine::GameObject* dg = d.sceneObject.get(); dg && d.bladeWashEnabled)
      trailWash_.push_back(
          {dg->transform().position(), d.bladeWashRadiusTangent, d.bladeWashSpeed});
  }
  for (int i = 0; i < surfacetrails_count; ++i)
    if (GTrail* t = surfacetrails[static_cast<size_t>(i)].get())
      processTrail(*t, t->gameObject(), t->trailEnabled, advance, w);
  for (int i = 0; i < labeled_surfacetrails_count; ++i) {
    auto& d = *labeled_surfacetrails[static_cast<size_t>(i)];
    if (engine::GameObject* g = d.sceneObject.get()) processTrail(d, *g, true, advance, w);
  }
}

void GAircraft::processTrail(GTrailDesc& t, engine::GameObject& obj, bool emitAllowed, bool advance,
                             const engine::Vector3& w) {
  const int N = surfacetrails_points;
  if (static_cast<int>(t.linePoints.size()) != N) {
    t.linePoints.assign(static_cast<size_t>(N), engine::Vector3{0});
    t.linePointsEnabled.assign(static_cast<size_t>(N), false);
    t.linePointsEnabledCount = 0;
  }
  if (advance) t.linePoint = (t.linePoint + 1) % N;
  if (t.linePoint < 0 || t.linePoint >= N) t.linePoint = 0;
  const float control = t.mode == TTrailMode::throttle ? inputThrottle_output : inputTrails_output;
  const float altitude = transform().position().y + height;
  const bool emit = control > 0.1f && altitude < t.heightThreshold && emitAllowed;
  const size_t newest = static_cast<size_t>(t.linePoint);
  t.linePoints[newest] = emit ? obj.transform().position() : engine::Vector3{0};
  if (t.linePointsEnabled[newest] != emit) t.linePointsEnabledCount += emit ? 1 : -1;
  t.linePointsEnabled[newest] = emit;
  engine::LineRenderer* line = t.lineStrip.get();
  if (t.linePointsEnabledCount <= 0) {
    if (line && line->positionCount() != 0) line->setPositionCount(0);
    return;
  }

  const float scale = globalSimulationScale;
  const float dt = engine::Time::fixedDeltaTime();
  const engine::Vector3 fwd = transform().forward();
  int runStart = -1;  // newest enabled slot of the run
  int n = 0;
  for (int k = 0, slot = t.linePoint; k < N; ++k, slot = slot == 0 ? N - 1 : slot - 1) {
    const size_t s = static_cast<size_t>(slot);
    if (!t.linePointsEnabled[s]) {
      if (runStart >= 0) break;
      continue;
    }
    if (runStart < 0) runStart = slot;
    ++n;
    engine::Vector3& P = t.linePoints[s];
    P += w;
    if (s != newest) P += addTrails_value;
    for (const TrailWash& d : trailWash_) {
      const float R = d.radius;
      const float dist = glm::length(P - d.position);
      if (dist < R * scale && R != 0)
        P -= fwd * d.speed * scale * dt * (R - dist) * (R - dist) / (R * R);
    }
  }
  if (!line) return;
  if (n < 2) {
    line->setPositionCount(0);
    return;
  }
  int start = t.linePointsEnabled[newest] ? (t.linePoint == 0 ? N - 1 : t.linePoint - 1) : runStart;
  line->setPositionCount(n - 1);
  for (int k = 0; k < n - 1; ++k) {
    line->setPosition(k, t.linePoints[static_cast<size_t>(start)]);
    start = start == 0 ? N - 1 : start - 1;
  }
}

}  // namespace game
