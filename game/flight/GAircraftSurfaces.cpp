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
  rootPosition_ = t.position();
  rootRotation_ = t.rotation();
  rootScale_ = t.lossyScale();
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

void GAircraft::ProcessLiftnDrag() {
  captureRoot();
  const engine::Vector3 p = rootPosition_;
  neg_windspeed = -GWindBasic::windAt(gameObject().engine(), p) - vibrationGet();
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
    if (!dr.bladeWashEnabled || !dg) continue;
    engine::Vector3 dp;
    engine::Quaternion dq;
    placementOf(*dg, dp, dq);
    washSources_.push_back({dp, dq * engine::math::kRight, dq * engine::math::kUp,
                            dq * engine::math::kForward, dr.bladeWashSpeed});
  }

  stalled_surfaces = laminar_surfaces = analysis_surfaces = total_surfaces = 0;
  floor_effect_add = floor_effect_ctr = total_effect_add = total_effect_ctr = 0;
  for (int i = 0; i < surfaces_count; ++i)
    if (GSurface* s = surfaces[static_cast<size_t>(i)].get()) ProcessLiftnDragOfElement(s, nullptr);
  for (int i = 0; i < labeled_surfaces_count; ++i)
    ProcessLiftnDragOfElement(nullptr, labeled_surfaces[static_cast<size_t>(i)].get());
  limitDrag();
  surfaceForce_ = surfaceTorque_ = engine::Vector3{0};
  for (int i = 0; i < surfaces_count; ++i)
    if (GSurface* s = surfaces[static_cast<size_t>(i)].get())
      ProcessLiftnDragOfElement2ndPass(s, nullptr);
  for (int i = 0; i < labeled_surfaces_count; ++i)
    ProcessLiftnDragOfElement2ndPass(nullptr, labeled_surfaces[static_cast<size_t>(i)].get());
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
// with `wind`: shared by the surfaces and the drives. Sets tmp_v (scaled, zero right after a
// placement) and may set the ground lift factor.
void GAircraft::flowAt(const engine::Vector3& position, engine::Vector3& lastPos,
                       const engine::Vector3& airOffset, bool isDrive, float& groundLift) {
  const float scale = globalSimulationScale;
  const float f = kineticsSurfaceDeltaFilter * scale;
  lastPos = lastPos * (1 - f) + position * f;
  const float dt = engine::Time::fixedDeltaTime();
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
  if (withWash && kineticsPropwash_internal > 0)
    v += transform().forward() * kineticsPropwash_internal * tmp_propWashFactor;
  (void)isDrive;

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
  tmp_v = GAircraftDropPointVelocity ? engine::Vector3{0} : v / scale;
}

void GAircraft::ProcessLiftnDragOfElement(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc) {
  drag = lift = engine::Vector3{0};
  ProcessLiftnDragOfElement_klift = 1;
  ProcessLiftnDragOfElement_kname.clear();
  if (!gsurf && !gsurfdesc) return;
  GSurfaceDesc& d = gsurf ? static_cast<GSurfaceDesc&>(*gsurf) : *gsurfdesc;
  engine::GameObject* obj = gsurf ? &gsurf->gameObject() : gsurfdesc->sceneObject.get();
  if (!obj) return;
  if (globalDebugMore && d.surfaceDebug) ProcessLiftnDragOfElement_kname = obj->name();
  engine::Vector3 pos;
  engine::Quaternion rot;
  placementOf(*obj, pos, rot);
  const engine::Vector3 right = rot * engine::math::kRight, up = rot * engine::math::kUp,
                        fwd = rot * engine::math::kForward;
  const float scale = globalSimulationScale;
  if (GAircraftDropPointVelocity) d.lastPosition = pos;

  // Coefficients resolved by face shape; default faces ignore the element's own fields.
  const TSurfaceShapeType ps = globalShapeDefaultSurface;
  const std::string& pp = globalShapeDefaultSurfaceParameter;
  (void)pp;
  auto dragOf = [&](TSurfaceShapeType s, const std::string&, float own) {
    return GSurface::shapeCoefficient(s, ps, 0, own, 1);
  };
  auto liftH = [&](TSurfaceShapeType s, const std::string&, float own) {
    return GSurface::shapeCoefficient(s, ps, 1, own, 0);
  };
  auto liftV = [&](TSurfaceShapeType s, const std::string&, float own, float def) {
    return GSurface::shapeCoefficient(s, ps, 2, own, def);
  };
  const auto cXDragXp = [&] {
    return dragOf(d.shapeXPositive, d.shapeXPositiveParameter, d.coefficientXDragWhenXPositiveFlow);
  };
  const auto cYDragYp = [&] {
    return dragOf(d.shapeYPositive, d.shapeYPositiveParameter, d.coefficientYDragWhenYPositiveFlow);
  };
  const auto cZDragZp = [&] {
    return dragOf(d.shapeZPositive, d.shapeZPositiveParameter, d.coefficientZDragWhenZPositiveFlow);
  };
  const auto cXDragXn = [&] {
    return dragOf(d.shapeXNegative, d.shapeXNegativeParameter, d.coefficientXDragWhenXNegativeFlow);
  };
  const auto cYDragYn = [&] {
    return dragOf(d.shapeYNegative, d.shapeYNegativeParameter, d.coefficientYDragWhenYNegativeFlow);
  };
  const auto cZDragZn = [&] {
    return dragOf(d.shapeZNegative, d.shapeZNegativeParameter, d.coefficientZDragWhenZNegativeFlow);
  };
  const auto cXLiftYp = [&] {
    return liftH(d.shapeYPositive, d.shapeYPositiveParameter, d.coefficientXLiftWhenYPositiveFlow);
  };
  const auto cXLiftYn = [&] {
    return liftH(d.shapeYNegative, d.shapeYNegativeParameter, d.coefficientXLiftWhenYNegativeFlow);
  };
  const auto cXLiftZp = [&] {
    return liftH(d.shapeZPositive, d.shapeZPositiveParameter, d.coefficientXLiftWhenZPositiveFlow);
  };
  const auto cXLiftZn = [&] {
    return liftH(d.shapeZNegative, d.shapeZNegativeParameter, d.coefficientXLiftWhenZNegativeFlow);
  };
  const auto cYLiftXp = [&] {
    return liftV(d.shapeXPositive, d.shapeXPositiveParameter, d.coefficientYLiftWhenXPositiveFlow,
                 0);
  };
  const auto cYLiftXn = [&] {
    return liftV(d.shapeXNegative, d.shapeXNegativeParameter, d.coefficientYLiftWhenXNegativeFlow,
                 0);
  };
  const auto cYLiftZp = [&] {
    return liftV(d.shapeZPositive, d.shapeZPositiveParameter, d.coefficientYLiftWhenZPositiveFlow,
                 0);
  };
  const auto cYLiftZn = [&] {
    return liftV(d.shapeZNegative, d.shapeZNegativeParameter, d.coefficientYLiftWhenZNegativeFlow,
                 0.1f);
  };
  const auto cZLiftXp = [&] {
    return liftH(d.shapeXPositive, d.shapeXPositiveParameter, d.coefficientZLiftWhenXPositiveFlow);
  };
  const auto cZLiftXn = [&] {
    return liftH(d.shapeXNegative, d.shapeXNegativeParameter, d.coefficientZLiftWhenXNegativeFlow);
  };
  const auto cZLiftYp = [&] {
    return liftH(d.shapeYPositive, d.shapeYPositiveParameter, d.coefficientZLiftWhenYPositiveFlow);
  };
  const auto cZLiftYn = [&] {
    return liftH(d.shapeYNegative, d.shapeYNegativeParameter, d.coefficientZLiftWhenYNegativeFlow);
  };
  // As behaviourFromTSurfaceBehaviourType(b, globalDefaultBehaviour, default_behaviour).
  auto behaviour = [&](B b) {
    return b == B::default_behaviour ? B::default_behaviour
                                     : (b == B::parent_behaviour ? globalDefaultBehaviour : b);
  };
  const B bXp = behaviour(d.behaviourXPositive), bXn = behaviour(d.behaviourXNegative);
  const B bYp = behaviour(d.behaviourYPositive), bYn = behaviour(d.behaviourYNegative);
  const B bZp = behaviour(d.behaviourZPositive), bZn = behaviour(d.behaviourZNegative);
  tmp_propWashFactor = d.propWashFactor;
  tmp_coefficientExponent = d.coefficientExponent;

  // Propeller wash from the labeled drives.
  kineticsPropwash_internal = 0;
  for (const WashSource& w : washSources_) {
    const engine::Vector3 dd = (pos - w.position) * scale;
    tmp_x = glm::dot(dd, w.right);
    tmp_y = glm::dot(dd, w.up);
    tmp_z = glm::dot(dd, w.forward);
    const float z2 = tmp_z * tmp_z, x2 = tmp_x * tmp_x;
    const float wz = tmp_z > 0 ? z2 * z2 * z2 : 0.1f * z2;
    const float denom = tmp_y * tmp_y + x2 * x2 + wz;
    float q = denom != 0 ? std::fabs(1 / denom) : kineticsPropwashLimit * scale;
    q = std::min(q, kineticsPropwashLimit * scale);
    if (kineticsPropwashLimit != 0)
      kineticsPropwash_internal +=
          (kineticsPropwashMultiplier / kineticsPropwashLimit) * q * w.speed * 0.18f;
  }
  kineticsPropwash_internal *= scale;

  float groundLift = 1;
  engine::Vector3 last = d.lastPosition;
  flowAt(pos, last, neg_windspeed, false, groundLift);
  ProcessLiftnDragOfElement_klift = groundLift;
  total_effect_add += glm::length(tmp_v);
  total_effect_ctr += 1;
  tmp_x = glm::dot(tmp_v, right);
  tmp_y = glm::dot(tmp_v, up);
  tmp_z = glm::dot(tmp_v, fwd);

  // Laminar analysis per axis.
  float kx = 1, ky = 1, kz = 1;
  bool anX = false, anY = false, anZ = false, stX = false, stY = false, stZ = false;
  ProcessLiftnDragOfElement_turbulencex = ProcessLiftnDragOfElement_turbulencey =
      ProcessLiftnDragOfElement_turbulencez = 0;
  if (globalAnalysisLaminarEnabled) {
    const float lam = globalDefaultLaminarLimitAngle * kDeg;
    const float tur = globalDefaultTurbulentLimitAngle * kDeg;
    const float stl = globalDefaultStallLimitAngle * kDeg;
    auto analyse = [&](float a, float o1, float o2, B bp, B bn, float& turb, float& k, bool& an,
                       bool& st) {
      an = (a > 0 && bp == B::laminar_analysis) || (a < 0 && bn == B::laminar_analysis);
      if (!an) return;
      const float angle =
          a == 0 ? engine::math::kPi / 2 : std::atan(std::sqrt(o1 * o1 + o2 * o2) / std::fabs(a));
      float t = angle < lam ? 0.0f : (angle > tur ? 1.0f : (angle - lam) / (tur - lam));
      if (!std::isfinite(t)) t = angle > lam ? 1.0f : 0.0f;
      turb = t;
      k = engine::math::clamp(1 - std::pow(t, globalAnalysisLaminarStallExponent) *
                                      globalAnalysisLaminarStallMultiplier,
                              0.0f, 1.0f);
      st = angle > stl && std::fabs(a) > 5;
    };
    analyse(tmp_x, tmp_y, tmp_z, bXp, bXn, ProcessLiftnDragOfElement_turbulencex, kx, anX, stX);
    analyse(tmp_y, tmp_x, tmp_z, bYp, bYn, ProcessLiftnDragOfElement_turbulencey, ky, anY, stY);
    analyse(tmp_z, tmp_x, tmp_y, bZp, bZn, ProcessLiftnDragOfElement_turbulencez, kz, anZ, stZ);
  }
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
    if (axis >= 0 && showForces && line) {
      const float k = axis == 0 ? kx : (axis == 1 ? ky : kz);
      const engine::Color c =
          k < 0.9f ? kColorStall : (axis == 0 ? kColorRed : (axis == 1 ? kColorGreen : kColorBlue));
      line->startColor = line->endColor = c;
    }
  } else {
    if (d.surfaceEnablePositive) eXp = eYp = eZp = true;
    if (d.surfaceEnableNegative) eXn = eYn = eZn = true;
  }

  const float e = tmp_coefficientExponent;
  const float aX = d.cachedXSurface, aY = d.cachedYSurface, aZ = d.cachedZSurface;
  auto stats = [&](float area, bool an, bool st, float k) {
    total_surfaces += area;
    if (st) stalled_surfaces += area;
    if (an) {
      laminar_surfaces += area * k;
      analysis_surfaces += area;
    }
  };
  char flags[20] = "000000-000000000000";
  // Coefficients are resolved only for the terms that act.
  auto dragTerm = [&](int bit, bool on, float a, bool positive, const engine::Vector3& n, auto c,
                      float area, float k, bool an, bool st) {
    if (!on || (positive ? !(a > 0) : !(a < 0))) return;
    drag += n * (-a * powAbs(a, e - 1)) * c() * area * kdrag * k;
    stats(area, an, st, k);
    flags[bit] = '1';
  };
  dragTerm(0, eXp, tmp_x, true, right, cXDragXp, aX, kx, anX, stX);
  dragTerm(1, eXn, tmp_x, false, right, cXDragXn, aX, kx, anX, stX);
  dragTerm(2, eYp, tmp_y, true, up, cYDragYp, aY, ky, anY, stY);
  dragTerm(3, eYn, tmp_y, false, up, cYDragYn, aY, ky, anY, stY);
  dragTerm(4, eZp, tmp_z, true, fwd, cZDragZp, aZ, kz, anZ, stZ);
  dragTerm(5, eZn, tmp_z, false, fwd, cZDragZn, aZ, kz, anZ, stZ);
  const float kl = klift * ProcessLiftnDragOfElement_klift;
  auto liftTerm = [&](int bit, bool on, float a, bool positive, auto c, float area, float k,
                      bool an, bool st) {
    if (!on || (positive ? !(a > 0) : !(a < 0))) return;
    lift += up * powAbs(a, e) * area * c() * kl * k;
    stats(area, an, st, k);
    flags[bit] = '1';
  };
  liftTerm(7, eXp, tmp_y, true, cXLiftYn, aY, ky, anY, stY);
  liftTerm(8, eXn, tmp_y, false, cXLiftYp, aY, ky, anY, stY);
  liftTerm(9, eXp, tmp_z, true, cXLiftZn, aZ, kz, anZ, stZ);
  liftTerm(10, eXn, tmp_z, false, cXLiftZp, aZ, kz, anZ, stZ);
  liftTerm(11, eYp, tmp_x, true, cYLiftXn, aX, kx, anX, stX);
  liftTerm(12, eYn, tmp_x, false, cYLiftXp, aX, kx, anX, stX);
  liftTerm(13, eYp, tmp_z, true, cYLiftZn, aZ, kz, anZ, stZ);
  liftTerm(14, eYn, tmp_z, false, cYLiftZp, aZ, kz, anZ, stZ);
  liftTerm(15, eZp, tmp_x, true, cZLiftXn, aX, kx, anX, stX);
  liftTerm(16, eZn, tmp_x, false, cZLiftXp, aX, kx, anX, stX);
  liftTerm(17, eZp, tmp_y, true, cZLiftYn, aY, ky, anY, stY);
  liftTerm(18, eZn, tmp_y, false, cZLiftYp, aY, ky, anY, stY);

  max_magnitude_now = std::max({max_magnitude_now, glm::length(drag), glm::length(lift)});

  if (simulationForcesActive && globalApplyForceVectors && kineticsFiltersEnabled) {
    engine::Rigidbody* rb = body();
    const float m = rb ? rb->mass() : 0.0f;
    const float dl = m * kineticsDragForceByMassUnitLimit / scale;
    const float ll = m * kineticsLiftForceByMassUnitLimit / scale;
    const float dm = glm::length(drag), lm = glm::length(lift);
    if (dm > dl && dm > 0) drag *= dl / dm;
    if (lm > ll && lm > 0) lift *= ll / lm;
  }
  // Nothing non-finite may reach the body: a broken flow gives no force this step.
  if (!std::isfinite(drag.x + drag.y + drag.z)) drag = engine::Vector3{0};
  if (!std::isfinite(lift.x + lift.y + lift.z)) lift = engine::Vector3{0};

  if (showForces && line) {
    line->setPositionCount(2);
    line->startWidth = scale * 0.1f;
    line->endWidth = 0;
    line->setPosition(0, pos);
    line->setPosition(1, pos + (drag + lift) / max_magnitude * 3.0f);
  }

  d.lastPosition = pos;
  d.drag = d.drag * (1 - kineticsDragFilter * scale) + drag * kineticsDragFilter * scale;
  d.lift = d.lift * (1 - kineticsLiftFilter * scale) + lift * kineticsLiftFilter * scale;

  if (d.surfaceDebug && globalDebugMore) {
    log("surf name(" + obj->name() + ") flags(" + flags + ") speed(" + fmt::format("{}", tmp_x) +
        ", " + fmt::format("{}", tmp_y) + ", " + fmt::format("{}", tmp_z) + ") turbulence(" +
        fmt::format("{}", kx) + ", " + fmt::format("{}", ky) + ", " + fmt::format("{}", kz) +
        ") drag-n-lift" + vec(drag) + " shape-lift" + vec(lift));
  }
}

// The forces of the step as they reach the body. Lift is along the element's up axis, so when
// the flow meets the element from above its up axis (a small negative angle of attack) part of
// it points along the motion and would push the aircraft on without any engine: energy from
// nowhere, which grows without bound in a dive or a tumble. Only the part across the flow is
// kept, plus the part that brakes; the braking forces are then scaled together so that none of
// them reverses the flow it damps (ForceLimiter).
void GAircraft::limitDrag() {
  engine::Rigidbody* rb = body();
  if (!rb || !simulationForcesActive || !globalApplyForceVectors) return;
  forceLimiter_.begin(*rb, engine::Time::fixedDeltaTime());
  const float scale = globalSimulationScale;
  bool refused = false;
  // The element's motion through the air as the step starts: the body's own point velocity, so
  // that the split holds for the step the forces act in even in a fast spin.
  auto split = [&](GSurfaceDesc& d) {
    const engine::Vector3 flow = forceLimiter_.pointVelocity(d.lastPosition) + neg_windspeed;
    const engine::Vector3 along = engine::math::normalized(flow);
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
  engine::Rigidbody* rb = body();
  if (!obj || !rb) return;
  const engine::Vector3 f = d.appliedBrake + d.appliedLift;
  if (!std::isfinite(f.x + f.y + f.z)) return;
  // The first pass left the element's position of this step in lastPosition.
  surfaceForce_ += f;
  surfaceTorque_ += glm::cross(d.lastPosition - forceLimiter_.centre(), f);
}

}  // namespace game
