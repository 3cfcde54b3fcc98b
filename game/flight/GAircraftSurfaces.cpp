// Aerodynamic surfaces: flow, drag and lift per element, applied at the element's position.
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {

namespace {

using B = TSurfaceBehaviourType;
constexpr float kDeg = engine::math::kDeg2Rad;

// |a|^e, with the usual exponents done without the library call.
float powAbs(float a, float e) {
  const float x = std::fabs(a);
  if (e == 2) return x * x;
  if (e == 1) return x;
  return std::pow(x, e);
}

std::string vec(const engine::Vector3& v) {
  return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

}  // namespace

void GAircraft::captureRoot() {
  const engine::Transform& t = transform();
  // Unmoved since the last capture (the drives captured it earlier in this step): as it was.
  if (rootCaptured_ && t.version() == rootVersion_) return;
  rootCaptured_ = true;
  rootPosition_ = t.position();
  rootRotation_ = t.rotation();
  rootScale_ = t.lossyScale();
  rootAxes_ = axesOf(rootRotation_);
  rootForward_ = rootAxes_.forward;
  rootMatrix_ = t.localToWorldMatrix();
  rootVersion_ = t.version();
}

engine::Vector3 GAircraft::worldPositionOf(const engine::GameObject& obj) const {
  const engine::Transform& t = obj.transform();
  if (t.parent() != &transform() || transform().version() != rootVersion_) return t.position();
  // The engine's product of the parent's matrix with the child's offset, term by term in its
  // order: the same numbers, without building the child's whole matrix.
  const engine::Vector3& lp = t.localPosition();
  const engine::Matrix4x4& m = rootMatrix_;
  return engine::Vector3(m[0] * lp.x + m[1] * lp.y + m[2] * lp.z + m[3] * 1.0f);
}

void GAircraft::placementOf(const engine::GameObject& obj, engine::Vector3& position,
                            engine::Quaternion& rotation) const {
  const engine::Transform& t = obj.transform();
  if (t.parent() == &transform()) {
    position = rootPosition_ + rootRotation_ * (rootScale_ * t.localPosition());
    rotation = rootRotation_ * t.localRotation();
  } else {
    position = t.position();
    rotation = t.rotation();
  }
}

void GAircraft::placementOf(const engine::GameObject& obj, engine::Vector3& position,
                            Axes& axes) const {
  const engine::Transform& t = obj.transform();
  if (t.parent() == &transform()) {
    position = rootPosition_ + rootRotation_ * (rootScale_ * t.localPosition());
    // Most elements sit square to the root: they turn with it, and its axes are theirs.
    const engine::Quaternion& local = t.localRotation();
    axes = local == engine::Quaternion{1, 0, 0, 0} ? rootAxes_ : axesOf(rootRotation_ * local);
  } else {
    position = t.position();
    axes = axesOf(t.rotation());
  }
}

[[gnu::always_inline]] inline void GAircraft::sumSurfaceForce(const GSurfaceDesc& d) {
  const engine::Vector3 f = d.appliedBrake + d.appliedLift;
  if (!std::isfinite(f.x + f.y + f.z)) return;
  // The first pass left the element's position of this step in lastPosition.
  surfaceForce_ += f;
  surfaceTorque_ += glm::cross(d.lastPosition - forceLimiter_.centre(), f);
}

void GAircraft::prepareSurfaceStep() {
  SurfaceStep& s = surfaceStep_;
  s.scale = globalSimulationScale;
  s.dt = engine::Time::fixedDeltaTime();
  s.limitForces = simulationForcesActive && globalApplyForceVectors && kineticsFiltersEnabled;
  engine::Rigidbody* rb = s.limitForces ? body() : nullptr;
  s.mass = rb ? rb->mass() : 0.0f;
  s.lam = globalDefaultLaminarLimitAngle * kDeg;
  s.tur = globalDefaultTurbulentLimitAngle * kDeg;
  s.stl = globalDefaultStallLimitAngle * kDeg;
  s.parentLaminar = globalDefaultBehaviour == TSurfaceBehaviourType::laminar_analysis;
}

void GAircraft::ProcessLiftnDrag() {
  captureRoot();
  const engine::Vector3 p = rootPosition_;
  neg_windspeed = -windAt(p) - shake();
  airdensity = 1.196f * std::pow(0.00055f, (height + p.y) / 60000.0f);
  kdrag = airdensity * 0.5f * globalDragMultiplier;
  klift = airdensity * 0.5f * globalLiftMultiplier;

  forceLinesShown_ = globalRenderForceVectors && engine::LineRenderer::drawn(gameObject().engine());
  // The probe's results are read only by the ground effects and by rotors (their ground
  // cushion): an aircraft with neither spares the ray cast, the largest single cost of a step.
  if (kineticsGroundEffect != TGroundEffectType::none || hasRotor_) {
    const engine::Vector3 probe = transform().transformPoint(center) -
                                  engine::Vector3{0, kineticsGroundEffectProbeMinDistance, 0};
    engine::RaycastHit hit;
    if (engine::Physics::raycast(probe, engine::Vector3{0, -1, 0}, hit, 1e9f,
                                 static_cast<uint32_t>(kineticsGroundEffectLayermask))) {
      distanceToGround = hit.distance;
      yPositionOfGround = hit.point.y;
    } else {
      distanceToGround = 1e9f;
    }
  } else {
    distanceToGround = 1e9f;
  }
  if (GAircraftDropPointVelocity) speed_lastPosition = p;

  washSources_.clear();
  for (int i = 0; i < labeled_surfacedrives_count; ++i) {
    const auto& dr = *labeled_surfacedrives[static_cast<size_t>(i)];
    engine::GameObject* dg = dr.sceneObject.get();
    // A drive that blows nothing adds nothing to any element's wash.
    if (!dr.bladeWashEnabled || !dg || dr.bladeWashSpeed == 0) continue;
    engine::Vector3 dp;
    Axes ax;
    placementOf(*dg, dp, ax);
    washSources_.push_back({dp, ax.right, ax.up, ax.forward, dr.bladeWashSpeed});
  }

  stalled_surfaces = laminar_surfaces = analysis_surfaces = total_surfaces = 0;
  floor_effect_add = floor_effect_ctr = total_effect_add = total_effect_ctr = 0;
  prepareSurfaceStep();
  for (int i = 0; i < surfaces_count; ++i)
    if (GSurface* s = surfaces[static_cast<size_t>(i)].get()) surfaceElement(s, nullptr);
  for (int i = 0; i < labeled_surfaces_count; ++i)
    surfaceElement(nullptr, labeled_surfaces[static_cast<size_t>(i)].get());
  limitDrag();
  surfaceForce_ = surfaceTorque_ = engine::Vector3{0};
  // A debug switch: holding Z suppresses every surface force.
  if (simulationForcesActive && globalApplyForceVectors && !FlightInput::keyHeld(GKey::Z) &&
      body()) {
    for (int i = 0; i < surfaces_count; ++i)
      if (GSurface* s = surfaces[static_cast<size_t>(i)].get()) sumSurfaceForce(*s);
    for (int i = 0; i < labeled_surfaces_count; ++i) {
      LabeledSurfaceDesc& d = *labeled_surfaces[static_cast<size_t>(i)];
      if (d.sceneObject.get()) sumSurfaceForce(d);
    }
  }
  // One force and one torque about the centre of mass are the same push as every element's
  // force at its own position; the torque is held to the body's maximum spin.
  if (engine::Rigidbody* rb = body();
      rb && (surfaceForce_ != engine::Vector3{0} || surfaceTorque_ != engine::Vector3{0})) {
    rb->addForce(surfaceForce_);
    rb->addTorque(forceLimiter_.limitTorque(surfaceTorque_));
  }
  stall = analysis_surfaces > 0 ? stalled_surfaces / analysis_surfaces : 0.0f;
  max_magnitude = std::max(0.999f * max_magnitude + 0.001f * max_magnitude_now, 0.1f);
}

// Flow at a point moving from `lastPos` (filtered in place) to `position`, through air moving
// with `wind`: shared by the surfaces and the drives. Returns the flow (scaled, zero right
// after a placement) and may set the ground lift factor.
engine::Vector3 GAircraft::flowAt(const engine::Vector3& position, engine::Vector3& lastPos,
                                  const engine::Vector3& airOffset, float propwash, float dt,
                                  float& groundLift) {
  const float scale = globalSimulationScale;
  const float f = kineticsSurfaceDeltaFilter * scale;
  lastPos = lastPos * (1 - f) + position * f;
  engine::Vector3 v{0};
  const bool withWash = kineticsSurfaceMethod == TSurfaceMethod::deltaFilteredWithPropwash ||
                        kineticsSurfaceMethod == TSurfaceMethod::bodyPointVelocityWithPropwash;
  if (kineticsSurfaceMethod == TSurfaceMethod::deltaFiltered ||
      kineticsSurfaceMethod == TSurfaceMethod::deltaFilteredWithPropwash) {
    v = (position - lastPos) / dt + airOffset;
  } else {
    engine::Rigidbody* rb = body();
    v = (rb ? rb->getPointVelocity(position) : engine::Vector3{0}) + airOffset;
  }
  if (withWash && propwash > 0) v += rootForward_ * propwash * tmp_propWashFactor;

  if (distanceToGround < kineticsGroundEffectProbeMaxDistance) {
    const float h = position.y - yPositionOfGround;
    const float C = kineticsGroundEffectCoeficient, D = kineticsGroundEffectCoeficientDistance,
                M = kineticsGroundEffectMaxValue;
    const bool soft = kineticsSurfaceMethod == TSurfaceMethod::deltaFilteredWithPropwash;
    switch (kineticsGroundEffect) {
      case TGroundEffectType::airplane:
        v.y -= std::sqrt(v.x * v.x + v.z * v.z) * M * std::pow(C, h / D);
        break;
      case TGroundEffectType::helicopter:
        v.y -= M * kineticsGroundEffectForce * std::pow(C, h / D);
        break;
      case TGroundEffectType::airplanesoft:
        if (soft) {
          // Touching the ground (h at or below 0) would divide by zero: the factor tops out at M.
          float k = h > 0 ? C * D / h : M;
          if (!std::isfinite(k)) k = M;
          groundLift = std::max(k, 1.0f);
          floor_effect_add += groundLift;
          floor_effect_ctr += 1;
        }
        break;
      case TGroundEffectType::airplanesoft2:
      case TGroundEffectType::helicoptersoft:
        if (soft) {
          float k = M * std::pow(M / C, -h / D);
          if (!std::isfinite(k)) k = M;
          groundLift = engine::math::clamp(k, 1.0f, M);
          floor_effect_add += groundLift;
          floor_effect_ctr += 1;
        }
        break;
      default:
        break;
    }
  }
  return GAircraftDropPointVelocity ? engine::Vector3{0} : v / scale;
}

void GAircraft::ProcessLiftnDragOfElement(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc) {
  // Called on its own (outside a step), the element reads the aircraft as it stands now.
  captureRoot();
  prepareSurfaceStep();
  surfaceElement(gsurf, gsurfdesc);
}

// One element's drag and lift for this step. The working values are kept in locals and
// published to the aircraft's fields once at the end: they are the same numbers, computed in
// the same order, without a store and reload through the aircraft for every term. Flattened:
// see ProcessDrives.
[[gnu::flatten]] void GAircraft::surfaceElement(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc) {
  drag = lift = engine::Vector3{0};
  ProcessLiftnDragOfElement_klift = 1;
  ProcessLiftnDragOfElement_kname.clear();
  if (!gsurf && !gsurfdesc) return;
  GSurfaceDesc& d = gsurf ? static_cast<GSurfaceDesc&>(*gsurf) : *gsurfdesc;
  engine::GameObject* obj = gsurf ? &gsurf->gameObject() : gsurfdesc->sceneObject.get();
  if (!obj) return;
  if (globalDebugMore && d.surfaceDebug) ProcessLiftnDragOfElement_kname = obj->name();
  const SurfaceStep& step = surfaceStep_;
  engine::Vector3 pos;
  Axes axes;
  placementOf(*obj, pos, axes);
  const engine::Vector3 &right = axes.right, &up = axes.up, &fwd = axes.forward;
  const float scale = step.scale;
  if (GAircraftDropPointVelocity) d.lastPosition = pos;

  tmp_propWashFactor = d.propWashFactor;
  tmp_coefficientExponent = d.coefficientExponent;

  // Propeller wash from the labeled drives.
  float propwash = 0;
  for (const WashSource& w : washSources_) {
    const engine::Vector3 dd = (pos - w.position) * scale;
    const float wx = glm::dot(dd, w.right), wy = glm::dot(dd, w.up), wzz = glm::dot(dd, w.forward);
    const float z2 = wzz * wzz, x2 = wx * wx;
    const float wz = wzz > 0 ? z2 * z2 * z2 : 0.1f * z2;
    const float denom = wy * wy + x2 * x2 + wz;
    float q = denom != 0 ? std::fabs(1 / denom) : kineticsPropwashLimit * scale;
    q = std::min(q, kineticsPropwashLimit * scale);
    if (kineticsPropwashLimit != 0)
      propwash += (kineticsPropwashMultiplier / kineticsPropwashLimit) * q * w.speed * 0.18f;
  }
  propwash *= scale;
  kineticsPropwash_internal = propwash;

  float groundLift = 1;
  engine::Vector3 last = d.lastPosition;
  const engine::Vector3 v = flowAt(pos, last, neg_windspeed, propwash, step.dt, groundLift);
  tmp_v = v;
  ProcessLiftnDragOfElement_klift = groundLift;
  total_effect_add += glm::length(v);
  total_effect_ctr += 1;
  const float fx = glm::dot(v, right), fy = glm::dot(v, up), fz = glm::dot(v, fwd);
  tmp_x = fx;
  tmp_y = fy;
  tmp_z = fz;

  // Laminar analysis per axis.
  float kx = 1, ky = 1, kz = 1;
  bool anX = false, anY = false, anZ = false, stX = false, stY = false, stZ = false;
  float turbX = 0, turbY = 0, turbZ = 0;
  if (globalAnalysisLaminarEnabled) {
    // As behaviourFromTSurfaceBehaviourType(b, globalDefaultBehaviour, default_behaviour) ==
    // laminar_analysis.
    auto laminar = [&](B b) {
      return b == B::laminar_analysis || (b == B::parent_behaviour && step.parentLaminar);
    };
    auto analyse = [&](float a, float o1, float o2, B bp, B bn, float& turb, float& k, bool& an,
                       bool& st) {
      an = (a > 0 && laminar(bp)) || (a < 0 && laminar(bn));
      if (!an) return;
      const float angle =
          a == 0 ? engine::math::kPi / 2 : std::atan(std::sqrt(o1 * o1 + o2 * o2) / std::fabs(a));
      float t = angle < step.lam
                    ? 0.0f
                    : (angle > step.tur ? 1.0f : (angle - step.lam) / (step.tur - step.lam));
      if (!std::isfinite(t)) t = angle > step.lam ? 1.0f : 0.0f;
      turb = t;
      k = engine::math::clamp(1 - std::pow(t, globalAnalysisLaminarStallExponent) *
                                      globalAnalysisLaminarStallMultiplier,
                              0.0f, 1.0f);
      st = angle > step.stl && std::fabs(a) > 5;
    };
    analyse(fx, fy, fz, d.behaviourXPositive, d.behaviourXNegative, turbX, kx, anX, stX);
    analyse(fy, fx, fz, d.behaviourYPositive, d.behaviourYNegative, turbY, ky, anY, stY);
    analyse(fz, fx, fy, d.behaviourZPositive, d.behaviourZNegative, turbZ, kz, anZ, stZ);
  }
  ProcessLiftnDragOfElement_turbulencex = turbX;
  ProcessLiftnDragOfElement_turbulencey = turbY;
  ProcessLiftnDragOfElement_turbulencez = turbZ;
  ProcessLiftnDragOfElement_kturbulencex = kx;
  ProcessLiftnDragOfElement_kturbulencey = ky;
  ProcessLiftnDragOfElement_kturbulencez = kz;

  // Faces taking part.
  bool eXp = d.surfaceEnableXPositive, eYp = d.surfaceEnableYPositive,
       eZp = d.surfaceEnableZPositive, eXn = d.surfaceEnableXNegative,
       eYn = d.surfaceEnableYNegative, eZn = d.surfaceEnableZNegative;
  engine::LineRenderer* line = d.lineStrip.get();
  // The force lines are for the eye only: nothing to update while nothing draws them.
  const bool showForces = globalRenderForceVectors && line && forceLinesShown_;
  if (d.surfaceEnableThin) {
    const float X = d.cachedXScale, Y = d.cachedYScale, Z = d.cachedZScale;
    int axis = -1;
    if (Y > X && X < Z)
      axis = 0;
    else if (Y < X && Y < Z)
      axis = 1;
    else if (Z < X && Y > Z)
      axis = 2;
    if (axis == 0) {
      eXp = eXp || d.surfaceEnablePositive;
      eXn = eXn || d.surfaceEnableNegative;
    } else if (axis == 1) {
      eYp = eYp || d.surfaceEnablePositive;
      eYn = eYn || d.surfaceEnableNegative;
    } else if (axis == 2) {
      eZp = eZp || d.surfaceEnablePositive;
      eZn = eZn || d.surfaceEnableNegative;
    }
    if (axis >= 0 && showForces) {
      const float k = axis == 0 ? kx : (axis == 1 ? ky : kz);
      const engine::Color c =
          k < 0.9f ? kColorStall : (axis == 0 ? kColorRed : (axis == 1 ? kColorGreen : kColorBlue));
      line->startColor = line->endColor = c;
    }
  } else {
    if (d.surfaceEnablePositive) eXp = eYp = eZp = true;
    if (d.surfaceEnableNegative) eXn = eYn = eZn = true;
  }

  // Coefficients resolved by face shape, only for the terms that act; default faces ignore
  // the element's own fields.
  const TSurfaceShapeType ps = globalShapeDefaultSurface;
  auto dragOf = [&](TSurfaceShapeType s, float own) {
    return GSurface::shapeCoefficient(s, ps, 0, own, 1);
  };
  auto liftH = [&](TSurfaceShapeType s, float own) {
    return GSurface::shapeCoefficient(s, ps, 1, own, 0);
  };
  auto liftV = [&](TSurfaceShapeType s, float own, float def) {
    return GSurface::shapeCoefficient(s, ps, 2, own, def);
  };
  const float e = d.coefficientExponent;
  const float aX = d.cachedXSurface, aY = d.cachedYSurface, aZ = d.cachedZSurface;
  float totalArea = total_surfaces, stalledArea = stalled_surfaces;
  float laminarArea = laminar_surfaces, analysisArea = analysis_surfaces;
  auto stats = [&](float area, bool an, bool st, float k) {
    totalArea += area;
    if (st) stalledArea += area;
    if (an) {
      laminarArea += area * k;
      analysisArea += area;
    }
  };
  char flags[20] = "000000-000000000000";
  engine::Vector3 dr{0}, li{0};
  auto dragTerm = [&](int bit, bool on, float a, bool positive, const engine::Vector3& n, auto c,
                      float area, float k, bool an, bool st) {
    if (!on || (positive ? !(a > 0) : !(a < 0))) return;
    dr += n * (-a * powAbs(a, e - 1)) * c() * area * kdrag * k;
    stats(area, an, st, k);
    flags[bit] = '1';
  };
  dragTerm(
      0, eXp, fx, true, right,
      [&] { return dragOf(d.shapeXPositive, d.coefficientXDragWhenXPositiveFlow); }, aX, kx, anX,
      stX);
  dragTerm(
      1, eXn, fx, false, right,
      [&] { return dragOf(d.shapeXNegative, d.coefficientXDragWhenXNegativeFlow); }, aX, kx, anX,
      stX);
  dragTerm(
      2, eYp, fy, true, up,
      [&] { return dragOf(d.shapeYPositive, d.coefficientYDragWhenYPositiveFlow); }, aY, ky, anY,
      stY);
  dragTerm(
      3, eYn, fy, false, up,
      [&] { return dragOf(d.shapeYNegative, d.coefficientYDragWhenYNegativeFlow); }, aY, ky, anY,
      stY);
  dragTerm(
      4, eZp, fz, true, fwd,
      [&] { return dragOf(d.shapeZPositive, d.coefficientZDragWhenZPositiveFlow); }, aZ, kz, anZ,
      stZ);
  dragTerm(
      5, eZn, fz, false, fwd,
      [&] { return dragOf(d.shapeZNegative, d.coefficientZDragWhenZNegativeFlow); }, aZ, kz, anZ,
      stZ);
  const float kl = klift * groundLift;
  const bool finiteLift = std::isfinite(kl);
  auto liftTerm = [&](int bit, bool on, float a, bool positive, auto c, float area, float k,
                      bool an, bool st) {
    if (!on || (positive ? !(a > 0) : !(a < 0))) return;
    const float p = powAbs(a, e), coefficient = c();
    // A face without lift adds exactly nothing while the product stays finite: many faces
    // have none, so their sums are skipped.
    if (coefficient != 0 || !(p * area < 1e30f) || !finiteLift)
      li += up * p * area * coefficient * kl * k;
    stats(area, an, st, k);
    flags[bit] = '1';
  };
  liftTerm(
      7, eXp, fy, true,
      [&] { return liftH(d.shapeYNegative, d.coefficientXLiftWhenYNegativeFlow); }, aY, ky, anY,
      stY);
  liftTerm(
      8, eXn, fy, false,
      [&] { return liftH(d.shapeYPositive, d.coefficientXLiftWhenYPositiveFlow); }, aY, ky, anY,
      stY);
  liftTerm(
      9, eXp, fz, true,
      [&] { return liftH(d.shapeZNegative, d.coefficientXLiftWhenZNegativeFlow); }, aZ, kz, anZ,
      stZ);
  liftTerm(
      10, eXn, fz, false,
      [&] { return liftH(d.shapeZPositive, d.coefficientXLiftWhenZPositiveFlow); }, aZ, kz, anZ,
      stZ);
  liftTerm(
      11, eYp, fx, true,
      [&] { return liftV(d.shapeXNegative, d.coefficientYLiftWhenXNegativeFlow, 0); }, aX, kx, anX,
      stX);
  liftTerm(
      12, eYn, fx, false,
      [&] { return liftV(d.shapeXPositive, d.coefficientYLiftWhenXPositiveFlow, 0); }, aX, kx, anX,
      stX);
  liftTerm(
      13, eYp, fz, true,
      [&] { return liftV(d.shapeZNegative, d.coefficientYLiftWhenZNegativeFlow, 0.1f); }, aZ, kz,
      anZ, stZ);
  liftTerm(
      14, eYn, fz, false,
      [&] { return liftV(d.shapeZPositive, d.coefficientYLiftWhenZPositiveFlow, 0); }, aZ, kz, anZ,
      stZ);
  liftTerm(
      15, eZp, fx, true,
      [&] { return liftH(d.shapeXNegative, d.coefficientZLiftWhenXNegativeFlow); }, aX, kx, anX,
      stX);
  liftTerm(
      16, eZn, fx, false,
      [&] { return liftH(d.shapeXPositive, d.coefficientZLiftWhenXPositiveFlow); }, aX, kx, anX,
      stX);
  liftTerm(
      17, eZp, fy, true,
      [&] { return liftH(d.shapeYNegative, d.coefficientZLiftWhenYNegativeFlow); }, aY, ky, anY,
      stY);
  liftTerm(
      18, eZn, fy, false,
      [&] { return liftH(d.shapeYPositive, d.coefficientZLiftWhenYPositiveFlow); }, aY, ky, anY,
      stY);
  total_surfaces = totalArea;
  stalled_surfaces = stalledArea;
  laminar_surfaces = laminarArea;
  analysis_surfaces = analysisArea;

  const float dm = glm::length(dr), lm = glm::length(li);
  max_magnitude_now = std::max({max_magnitude_now, dm, lm});

  if (step.limitForces) {
    const float dl = step.mass * kineticsDragForceByMassUnitLimit / scale;
    const float ll = step.mass * kineticsLiftForceByMassUnitLimit / scale;
    if (dm > dl && dm > 0) dr *= dl / dm;
    if (lm > ll && lm > 0) li *= ll / lm;
  }
  // Nothing non-finite may reach the body: a broken flow gives no force this step.
  if (!std::isfinite(dr.x + dr.y + dr.z)) dr = engine::Vector3{0};
  if (!std::isfinite(li.x + li.y + li.z)) li = engine::Vector3{0};
  drag = dr;
  lift = li;

  if (showForces) {
    line->setPositionCount(2);
    line->startWidth = scale * 0.1f;
    line->endWidth = 0;
    line->setPosition(0, pos);
    line->setPosition(1, pos + (dr + li) / max_magnitude * 3.0f);
  }

  d.lastPosition = pos;
  d.drag = d.drag * (1 - kineticsDragFilter * scale) + dr * kineticsDragFilter * scale;
  d.lift = d.lift * (1 - kineticsLiftFilter * scale) + li * kineticsLiftFilter * scale;

  if (d.surfaceDebug && globalDebugMore) logSurfaceElement(*obj, flags, fx, fy, fz, kx, ky, kz);
}

// Kept out of the element step: the text is built only for elements being debugged.
void GAircraft::logSurfaceElement(const engine::GameObject& obj, const char* flags, float fx,
                                  float fy, float fz, float kx, float ky, float kz) const {
  log("surf name(" + obj.name() + ") flags(" + flags + ") speed(" + fmt::format("{}", fx) + ", " +
      fmt::format("{}", fy) + ", " + fmt::format("{}", fz) + ") turbulence(" +
      fmt::format("{}", kx) + ", " + fmt::format("{}", ky) + ", " + fmt::format("{}", kz) +
      ") drag-n-lift" + vec(drag) + " shape-lift" + vec(lift));
}

// The forces of the step as they reach the body. Lift is along the element's up axis, so when
// the flow meets the element from above its up axis (a small negative angle of attack) part of
// it points along the motion and would push the aircraft on without any engine: energy from
// nowhere, which grows without bound in a dive or a tumble. Only the part across the flow is
// kept, plus the part that brakes; the braking forces are then scaled together so that none of
// them reverses the flow it damps (ForceLimiter).
// Flattened: see ProcessDrives.
[[gnu::flatten]] void GAircraft::limitDrag() {
  engine::Rigidbody* rb = body();
  if (!rb || !simulationForcesActive || !globalApplyForceVectors) return;
  forceLimiter_.begin(*rb, engine::Time::fixedDeltaTime());
  const float scale = globalSimulationScale;
  bool refused = false;
  // The element's motion through the air as the step starts: the body's own point velocity, so
  // that the split holds for the step the forces act in even in a fast spin.
  auto split = [&](GSurfaceDesc& d) {
    const engine::Vector3 flow = forceLimiter_.pointVelocity(d.lastPosition) + neg_windspeed;
    const engine::Vector3 along = ForceLimiter::unit(flow);
    const float l = glm::dot(d.lift, along);
    d.appliedLift = (d.lift - along * l) * scale;
    d.appliedBrake = (d.drag + along * std::min(l, 0.0f)) * scale;
    if (!forceLimiter_.add(d.lastPosition, flow, d.appliedBrake)) {
      d.appliedBrake = engine::Vector3{0};
      refused = true;
    }
  };
  for (int i = 0; i < surfaces_count; ++i)
    if (GSurface* s = surfaces[static_cast<size_t>(i)].get()) split(*s);
  for (int i = 0; i < labeled_surfaces_count; ++i) split(*labeled_surfaces[static_cast<size_t>(i)]);
  (void)refused;
  const float k = forceLimiter_.factor();
  if (k >= 1) return;
  for (int i = 0; i < surfaces_count; ++i)
    if (GSurface* s = surfaces[static_cast<size_t>(i)].get()) s->appliedBrake *= k;
  for (int i = 0; i < labeled_surfaces_count; ++i)
    labeled_surfaces[static_cast<size_t>(i)]->appliedBrake *= k;
}

void GAircraft::ProcessLiftnDragOfElement2ndPass(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc) {
  if (!simulationForcesActive || !globalApplyForceVectors) return;
  // A debug switch: holding Z suppresses every surface force.
  if (FlightInput::keyHeld(GKey::Z)) return;
  if (!gsurf && !gsurfdesc) return;
  GSurfaceDesc& d = gsurf ? static_cast<GSurfaceDesc&>(*gsurf) : *gsurfdesc;
  engine::GameObject* obj = gsurf ? &gsurf->gameObject() : gsurfdesc->sceneObject.get();
  if (!obj || !body()) return;
  sumSurfaceForce(d);
}

}  // namespace game
