// Assembly of GAircraft: the element tables built once from the child objects.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GCenter.h"
#include "game/flight/GDrive.h"
#include "game/flight/GPivot.h"
#include "game/flight/GSurface.h"
#include "game/flight/GTrail.h"

namespace game {

namespace {

bool contains(const std::string& s, const char* token) {
  return s.find(token) != std::string::npos;
}

std::string lowerText(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

template <class T>
void allocate(std::vector<T>& table, int& count, int capacity) {
  table.clear();
  table.resize(static_cast<size_t>(capacity));
  count = 0;
}

engine::LineRenderer* ensureLine(engine::GameObject& child) {
  engine::LineRenderer* l = child.getComponent<engine::LineRenderer>();
  return l ? l : child.addComponent<engine::LineRenderer>();
}

}  // namespace

bool GAircraft::log(const std::string& msg) const {
  if (!globalDebugNodes) return false;
  engine::Log::info(msg);
  return true;
}

float GAircraft::calcXScale(const engine::GameObject& obj) const {
  const engine::Transform& t = obj.transform();
  return glm::length(t.transformPoint(calcXScale_xp) - t.transformPoint(calcXScale_xn)) /
         globalSimulationScale;
}
float GAircraft::calcYScale(const engine::GameObject& obj) const {
  const engine::Transform& t = obj.transform();
  return glm::length(t.transformPoint(calcYScale_yp) - t.transformPoint(calcYScale_yn)) /
         globalSimulationScale;
}
float GAircraft::calcZScale(const engine::GameObject& obj) const {
  const engine::Transform& t = obj.transform();
  return glm::length(t.transformPoint(calcZScale_zp) - t.transformPoint(calcZScale_zn)) /
         globalSimulationScale;
}

GAircraft* GAircraft::findGAircraft(engine::GameObject* obj, int maxdeep) {
  while (obj) {
    if (GAircraft* a = obj->getComponent<GAircraft>()) return a;
    if (maxdeep <= 0) return nullptr;
    obj = obj->parentObject();
    --maxdeep;
  }
  return nullptr;
}

void GAircraft::setChildRenderer(engine::GameObject& child, bool on) {
  if (engine::MeshRenderer* m = child.getComponent<engine::MeshRenderer>()) m->setEnabled(on);
}

engine::GameObject* GAircraft::findSoundObject() {
  return engine::GameObject::find(inputThrottleNitroSoundObjectName);
}

void GAircraft::assemble() {
  if (assembled_) return;
  engine::Rigidbody* rb = body();
  if (!rb) {
    engine::Log::error("GAircraft needs to be attached to a RigidBody!");
    noBody_ = true;
    return;
  }
  if (engine::Ref<GAircraft>& first = singleton.get(gameObject().engine()); !first) first = this;
  if (engine::GameObject* snd = findSoundObject())
    if (engine::AudioSource* s = snd->getComponent<engine::AudioSource>())
      inputThrottleNitroSoundSource = s;
  tmp_lineStrip_material = "Particles/Additive";
  center = rb->centerOfMass();
  speed_lastPosition = transform().position();
  body_min_x = body_min_y = body_min_z = 1e9f;
  body_max_x = body_max_y = body_max_z = -1e9f;

  log("GAircraft: looking for the airplane parts...");
  FindNodes(gameObject(), 0);
  SortCameras();

  if (surfaces_count + labeled_surfaces_count == 0) {
    body_min_x = body_max_x = body_min_y = body_max_y = body_min_z = body_max_z = 0;
  }
  if (std::fabs(body_max_x - body_min_x) < 1e-4f) body_max_x = body_min_x + 1e-4f;
  if (std::fabs(body_max_y - body_min_y) < 1e-4f) body_max_y = body_min_y + 1e-4f;
  if (std::fabs(body_max_z - body_min_z) < 1e-4f) body_max_z = body_min_z + 1e-4f;
  body_center = engine::Vector3{(body_min_x + body_max_x) * 0.5f, (body_min_y + body_max_y) * 0.5f,
                                (body_min_z + body_max_z) * 0.5f};
  body_radius = std::max({(body_max_x - body_min_x) * 0.5f, (body_max_y - body_min_y) * 0.5f,
                          (body_max_z - body_min_z) * 0.5f, 0.0f});

  FindNodes2ndPass(gameObject(), 0);
  log("GAircraft: found " + std::to_string(surfaces_count + labeled_surfaces_count) +
      " surfaces, " + std::to_string(surfacepivots_count + labeled_surfacepivots_count) +
      " pivots and " + std::to_string(surfacedrives_count + labeled_surfacedrives_count) +
      " drives.");
  StartKinetics();
  assembled_ = true;
}

void GAircraft::FindNodes(engine::GameObject& e, int r) {
  engine::Rigidbody* rb = body();
  if (r == 0) {
    allocate(surfaces, surfaces_count, surfaces_maxcount);
    allocate(labeled_surfaces, labeled_surfaces_count, labeled_surfaces_maxcount);
    allocate(surfacepivots, surfacepivots_count, surfacepivots_maxcount);
    allocate(labeled_surfacepivots, labeled_surfacepivots_count, labeled_surfacepivots_maxcount);
    allocate(labeled_surfacemisc, labeled_surfacemisc_count, labeled_surfacemisc_maxcount);
    allocate(surfacedrives, surfacedrives_count, surfacedrives_maxcount);
    allocate(labeled_surfacedrives, labeled_surfacedrives_count, labeled_surfacedrives_maxcount);
    if (rb) center = rb->centerOfMass();
  }
  engine::Transform& root = transform();
  for (size_t i = 0, n = e.childCount(); i < n; ++i) {
    engine::GameObject& child = e.child(i);
    if (!child.activeSelf()) continue;
    const std::string& name = child.name();
    engine::Transform& ct = child.transform();

    auto addBounds = [&] {
      const engine::Vector3 p = root.inverseTransformPoint(ct.position());
      body_min_x = std::min(body_min_x, p.x);
      body_max_x = std::max(body_max_x, p.x);
      body_min_y = std::min(body_min_y, p.y);
      body_max_y = std::max(body_max_y, p.y);
      body_min_z = std::min(body_min_z, p.z);
      body_max_z = std::max(body_max_z, p.z);
    };
    auto cacheScales = [&](GSurfaceDesc& d) {
      d.lastPosition = ct.position();
      d.cachedXScale = calcXScale(child);
      d.cachedYScale = calcYScale(child);
      d.cachedZScale = calcZScale(child);
      d.cachedXSurface = d.cachedYScale * d.cachedZScale;
      d.cachedYSurface = d.cachedXScale * d.cachedZScale;
      d.cachedZSurface = d.cachedXScale * d.cachedYScale;
    };

    // 1. Surface.
    if (GSurface* s = child.getComponent<GSurface>()) {
      addBounds();
      if (surfaces_count < surfaces_maxcount) {
        surfaces[static_cast<size_t>(surfaces_count)] = s;
        cacheScales(*s);
        s->lineStrip = ensureLine(child);
        ++surfaces_count;
      }
      log(name + " has GSurface");
      if (!globalRenderPhysicSurfaces) setChildRenderer(child, false);
    } else if (contains(name, "_surface_")) {
      addBounds();
      log(name + " has <Labeled>Surface");
      if (labeled_surfaces_count < labeled_surfaces_maxcount) {
        auto d = std::make_unique<LabeledSurfaceDesc>();
        d->sceneObject = &child;
        cacheScales(*d);
        applySurfaceKeys(name, *d);
        d->lineStrip = ensureLine(child);
        labeled_surfaces[static_cast<size_t>(labeled_surfaces_count++)] = std::move(d);
      }
      if (contains(name, "_hide_") || !globalRenderPhysicSurfaces) setChildRenderer(child, false);
    } else if (contains(name, "_hide_")) {
      setChildRenderer(child, false);
    }

    // 2. Pivot.
    if (GPivot* p = child.getComponent<GPivot>()) {
      if (surfacepivots_count < surfacepivots_maxcount)
        surfacepivots[static_cast<size_t>(surfacepivots_count++)] = p;
      log(name + " has GPivot");
    } else if (contains(name, "_pivot_") || contains(name, "_pivotforward_") ||
               contains(name, "_pivotfwd_") || contains(name, "_pivotup_") ||
               contains(name, "_pivotright_") || contains(name, "_pivot:forward_") ||
               contains(name, "_pivot:fwd_") || contains(name, "_pivot:up_") ||
               contains(name, "_pivot:right_")) {
      log(name + " has <Labeled>Pivot");
      if (labeled_surfacepivots_count < labeled_surfacepivots_maxcount) {
        auto d = std::make_unique<LabeledSurfacePivotDesc>();
        d->sceneObject = &child;
        applyPivotKeys(name, *d);
        labeled_surfacepivots[static_cast<size_t>(labeled_surfacepivots_count++)] = std::move(d);
      }
    }

    // 3. Sound and camera points: the first token found wins.
    {
      std::unique_ptr<LabeledSurfaceMiscDesc> m;
      auto make = [&]() -> std::unique_ptr<LabeledSurfaceMiscDesc> {
        if (labeled_surfacemisc_count >= labeled_surfacemisc_maxcount) return nullptr;
        auto d = std::make_unique<LabeledSurfaceMiscDesc>();
        d->sceneObject = &child;
        return d;
      };
      if (contains(name, "_enginelospeed_")) {
        if ((m = make())) m->lospeed = true;
        log(name + " has <Labeled>LoSpeed");
      } else if (contains(name, "_enginehispeed_")) {
        if ((m = make())) m->hispeed = true;
        log(name + " has <Labeled>HiSpeed");
      } else if (contains(name, "_camera_")) {
        if ((m = make())) {
          m->cameraPosition = true;
          m->cameraCanRotate = true;
        }
        log(name + " has <Labeled>CameraPosition");
      } else if (contains(name, "_fixedcamera_")) {
        if ((m = make())) {
          m->cameraPosition = true;
          m->cameraCanRotate = false;
        }
        log(name + " has <Labeled>CameraPosition");
      }
      if (m) {
        m->pivotId = ReplaceStringIgnoreCase(name, "pivotId", m->pivotId);
        m->rpmThreshold = ReplaceFloatIgnoreCase(name, "rpmThreshold", m->rpmThreshold);
        labeled_surfacemisc[static_cast<size_t>(labeled_surfacemisc_count++)] = std::move(m);
      }
    }

    // 4. Drive.
    if (GDrive* d = child.getComponent<GDrive>()) {
      if (surfacedrives_count < surfacedrives_maxcount) {
        surfacedrives[static_cast<size_t>(surfacedrives_count++)] = d;
        d->lineStrip = ensureLine(child);
        d->lastPosition = ct.position();
      }
      log(name + " has GDrive");
    } else if (contains(name, "_drive_") || contains(name, "_engine_")) {
      log(name + " has <Labeled>Drive");
      if (labeled_surfacedrives_count < labeled_surfacedrives_maxcount) {
        auto d = std::make_unique<LabeledSurfaceDriveDesc>();
        d->sceneObject = &child;
        d->lastPosition = ct.position();
        applyDriveKeys(name, *d);
        d->lineStrip = ensureLine(child);
        labeled_surfacedrives[static_cast<size_t>(labeled_surfacedrives_count++)] = std::move(d);
      }
      if (!globalRenderPhysicSurfaces) setChildRenderer(child, false);
    }

    // 5. Centre of mass; a later marker overrides an earlier one.
    const bool hasCenter = child.getComponent<GCenter>() != nullptr;
    if (hasCenter || contains(name, "_center_")) {
      if (rb) {
        center = root.inverseTransformPoint(ct.position());
        rb->setCenterOfMass(center);
      }
      if (hasCenter) log(name + " has GCenter");
    }

    if (r <= 9) FindNodes(child, r + 1);
  }
}

void GAircraft::applySurfaceKeys(const std::string& name, LabeledSurfaceDesc& d) {
  std::string id;
  if (FindString(name, "_id:", "_", id)) {
    d.id = id;
    log("  " + name + " id is [" + d.id + "]");
  }
  if (contains(name, "_nolift_")) {
    d.coefficientXLiftWhenYPositiveFlow = d.coefficientXLiftWhenYNegativeFlow = 0;
    d.coefficientXLiftWhenZPositiveFlow = d.coefficientXLiftWhenZNegativeFlow = 0;
    d.coefficientYLiftWhenXPositiveFlow = d.coefficientYLiftWhenXNegativeFlow = 0;
    d.coefficientYLiftWhenZPositiveFlow = d.coefficientYLiftWhenZNegativeFlow = 0;
    d.coefficientZLiftWhenXPositiveFlow = d.coefficientZLiftWhenXNegativeFlow = 0;
    d.coefficientZLiftWhenYPositiveFlow = d.coefficientZLiftWhenYNegativeFlow = 0;
  }
  const bool laminar = contains(name, "_laminarflow_");
  if (laminar || contains(name, "_laminarflowx_"))
    d.behaviourXPositive = d.behaviourXNegative = TSurfaceBehaviourType::laminar_analysis;
  if (laminar || contains(name, "_laminarflowy_"))
    d.behaviourYPositive = d.behaviourYNegative = TSurfaceBehaviourType::laminar_analysis;
  if (laminar || contains(name, "_laminarflowz_"))
    d.behaviourZPositive = d.behaviourZNegative = TSurfaceBehaviourType::laminar_analysis;
  if (contains(name, "_debug_")) d.surfaceDebug = true;
  d.id = ReplaceStringIgnoreCase(name, "id", d.id);

  auto str = [&](const char* key, std::initializer_list<std::string*> fields) {
    if (!ReplaceIsSetIgnoreCase(name, key)) return;
    const std::string v = ReplaceStringIgnoreCase(name, key, "");
    for (std::string* f : fields) *f = v;
  };
  str("shape",
      {&d.shapeXPositiveParameter, &d.shapeXNegativeParameter, &d.shapeYPositiveParameter,
       &d.shapeYNegativeParameter, &d.shapeZPositiveParameter, &d.shapeZNegativeParameter});
  str("shapex", {&d.shapeXPositiveParameter, &d.shapeXNegativeParameter});
  str("shapey", {&d.shapeYPositiveParameter, &d.shapeYNegativeParameter});
  str("shapez", {&d.shapeZPositiveParameter, &d.shapeZNegativeParameter});
  str("shapexpositive", {&d.shapeXPositiveParameter});
  str("shapexnegative", {&d.shapeXNegativeParameter});
  str("shapeypositive", {&d.shapeYPositiveParameter});
  str("shapeynegative", {&d.shapeYNegativeParameter});
  str("shapezpositive", {&d.shapeZPositiveParameter});
  str("shapeznegative", {&d.shapeZNegativeParameter});
  str("shapeXPositiveParameter", {&d.shapeXPositiveParameter});
  str("shapeXNegativeParameter", {&d.shapeXNegativeParameter});
  str("shapeYPositiveParameter", {&d.shapeYPositiveParameter});
  str("shapeYNegativeParameter", {&d.shapeYNegativeParameter});
  str("shapeZPositiveParameter", {&d.shapeZPositiveParameter});
  str("shapeZNegativeParameter", {&d.shapeZNegativeParameter});
  d.shapeXPositive = GSurface::shapeTypeFromParameter(d.shapeXPositiveParameter, d.shapeXPositive);
  d.shapeXNegative = GSurface::shapeTypeFromParameter(d.shapeXNegativeParameter, d.shapeXNegative);
  d.shapeYPositive = GSurface::shapeTypeFromParameter(d.shapeYPositiveParameter, d.shapeYPositive);
  d.shapeYNegative = GSurface::shapeTypeFromParameter(d.shapeYNegativeParameter, d.shapeYNegative);
  d.shapeZPositive = GSurface::shapeTypeFromParameter(d.shapeZPositiveParameter, d.shapeZPositive);
  d.shapeZNegative = GSurface::shapeTypeFromParameter(d.shapeZNegativeParameter, d.shapeZNegative);
  log("  " + name + " shape is [x+" + GSurface::fromTSurfaceShapeType(d.shapeXPositive) + ", x-" +
      GSurface::fromTSurfaceShapeType(d.shapeXNegative) + ", y+" +
      GSurface::fromTSurfaceShapeType(d.shapeYPositive) + ", y-" +
      GSurface::fromTSurfaceShapeType(d.shapeYNegative) + ", z+" +
      GSurface::fromTSurfaceShapeType(d.shapeZPositive) + ", z-" +
      GSurface::fromTSurfaceShapeType(d.shapeZNegative) + "]");

  auto flag = [&](const char* key, bool& v) { v = ReplaceBoolIgnoreCase(name, key, v); };
  flag("surfaceEnable", d.surfaceEnable);
  flag("surfaceEnableThin", d.surfaceEnableThin);
  flag("surfaceEnablePositive", d.surfaceEnablePositive);
  flag("surfaceEnableNegative", d.surfaceEnableNegative);
  flag("surfaceEnableXPositive", d.surfaceEnableXPositive);
  flag("surfaceEnableYPositive", d.surfaceEnableYPositive);
  flag("surfaceEnableZPositive", d.surfaceEnableZPositive);
  flag("surfaceEnableXNegative", d.surfaceEnableXNegative);
  flag("surfaceEnableYNegative", d.surfaceEnableYNegative);
  flag("surfaceEnableZNegative", d.surfaceEnableZNegative);

  auto num = [&](const char* key, float& v) { v = ReplaceFloatIgnoreCase(name, key, v); };
  auto pair = [&](const char* key, float& a, float& b) {
    if (!ReplaceIsSetIgnoreCase(name, key)) return;
    a = b = ReplaceFloatIgnoreCase(name, key, a);
  };
  pair("coefficientXDrag", d.coefficientXDragWhenXPositiveFlow,
       d.coefficientXDragWhenXNegativeFlow);
  pair("coefficientYDrag", d.coefficientYDragWhenYPositiveFlow,
       d.coefficientYDragWhenYNegativeFlow);
  pair("coefficientZDrag", d.coefficientZDragWhenZPositiveFlow,
       d.coefficientZDragWhenZNegativeFlow);
  num("coefficientXLiftWhenYPositiveFlow", d.coefficientXLiftWhenYPositiveFlow);
  num("coefficientXLiftWhenYNegativeFlow", d.coefficientXLiftWhenYNegativeFlow);
  num("coefficientXLiftWhenZPositiveFlow", d.coefficientXLiftWhenZPositiveFlow);
  num("coefficientXLiftWhenZNegativeFlow", d.coefficientXLiftWhenZNegativeFlow);
  num("coefficientYLiftWhenXPositiveFlow", d.coefficientYLiftWhenXPositiveFlow);
  num("coefficientYLiftWhenXNegativeFlow", d.coefficientYLiftWhenXNegativeFlow);
  num("coefficientYLiftWhenZPositiveFlow", d.coefficientYLiftWhenZPositiveFlow);
  num("coefficientYLiftWhenZNegativeFlow", d.coefficientYLiftWhenZNegativeFlow);
  num("coefficientZLiftWhenXPositiveFlow", d.coefficientZLiftWhenXPositiveFlow);
  num("coefficientZLiftWhenXNegativeFlow", d.coefficientZLiftWhenXNegativeFlow);
  num("coefficientZLiftWhenYPositiveFlow", d.coefficientZLiftWhenYPositiveFlow);
  num("coefficientZLiftWhenYNegativeFlow", d.coefficientZLiftWhenYNegativeFlow);
  num("wash", d.propWashFactor);
  num("propWashFactor", d.propWashFactor);
  num("exponent", d.coefficientExponent);
  num("coefficientExponent", d.coefficientExponent);
}

void GAircraft::applyPivotKeys(const std::string& name, LabeledSurfacePivotDesc& d) {
  using O = GPivot::TAxisOrientation;
  if (contains(name, "_forward_") || contains(name, "_fwd_") || contains(name, "_pivotforward_") ||
      contains(name, "_pivotfwd_") || contains(name, "_pivot:forward_") ||
      contains(name, "_pivot:fwd_")) {
    d.rotationPivotAxis = O::forward;
    log("  " + name + " axis_rotation is <forward>");
  }
  if (contains(name, "_up_") || contains(name, "_pivotup_") || contains(name, "_pivot:up_")) {
    d.rotationPivotAxis = O::up;
    log("  " + name + " axis_rotation is <up>");
  }
  if (contains(name, "_right_") || contains(name, "_pivotright_") ||
      contains(name, "_pivot:right_")) {
    d.rotationPivotAxis = O::right;
    log("  " + name + " axis_rotation is <right>");
  }
  auto num = [&](const char* key, float& v) { v = ReplaceFloatIgnoreCase(name, key, v); };
  num("offsetfwd", d.rotationAroundForwardOffset);
  num("offsetforward", d.rotationAroundForwardOffset);
  num("offsetup", d.rotationAroundUpOffset);
  num("offsetright", d.rotationAroundRightOffset);
  num("fwdoffset", d.rotationAroundForwardOffset);
  num("forwardoffset", d.rotationAroundForwardOffset);
  num("rotationAroundForwardOffset", d.rotationAroundForwardOffset);
  num("upoffset", d.rotationAroundUpOffset);
  num("rotationAroundUpOffset", d.rotationAroundUpOffset);
  num("rightoffset", d.rotationAroundRightOffset);
  num("rotationAroundRightOffset", d.rotationAroundRightOffset);

  auto channel = [&](int n, GPivot::TAxisSource& src, std::string& srcName, float& mn, float& mx,
                     float& mul) {
    const std::string c = std::to_string(n);
    const std::string form = GPivot::fromTAxisSource(src);
    const std::string def = form == "any" ? srcName : form;
    srcName = ReplaceStringIgnoreCase(name, "axis" + c, def);
    src = GPivot::toTAxisSource(srcName);
    srcName = ReplaceStringIgnoreCase(name, "ch" + c + "SourceName", srcName);
    num(("axis" + c + "min").c_str(), mn);
    num(("ch" + c + "PivotAngleWhenMin").c_str(), mn);
    num(("axis" + c + "max").c_str(), mx);
    num(("ch" + c + "PivotAngleWhenMax").c_str(), mx);
    num(("axis" + c + "mul").c_str(), mul);
    num(("ch" + c + "PivotTurnsPerUnit").c_str(), mul);
  };
  channel(1, d.ch1Source, d.ch1SourceName, d.ch1PivotAngleWhenMin, d.ch1PivotAngleWhenMax,
          d.ch1PivotTurnsPerUnit);
  channel(2, d.ch2Source, d.ch2SourceName, d.ch2PivotAngleWhenMin, d.ch2PivotAngleWhenMax,
          d.ch2PivotTurnsPerUnit);
  channel(3, d.ch3Source, d.ch3SourceName, d.ch3PivotAngleWhenMin, d.ch3PivotAngleWhenMax,
          d.ch3PivotTurnsPerUnit);
  num("min", d.limitMin);
  num("limitMin", d.limitMin);
  num("max", d.limitMax);
  num("limitMax", d.limitMax);
}

void GAircraft::applyDriveKeys(const std::string& name, LabeledSurfaceDriveDesc& d) {
  using T = TDriveType;
  const std::string preset = lowerText(ReplaceStringIgnoreCase(name, "preset", ""));
  if (preset == lowerText("attackHelicopter")) {
    d.type = T::rotor_basic;
    d.bladeMass = 100;
    d.bladeLength = 5;
    d.bladeNumber = 4;
    d.throttleMax = d.throttleAfterburner = 12857;
    d.throttleRpmConversionFilter = 5e-5f;
    d.shaftOutputPivotId = "drive1";
  } else if (preset == "acrobatic") {
    d.throttleRpmConversionRatio = 23000;
    d.throttleMax = d.throttleAfterburner = 1;
    d.shaftOutputPivotId = "drive1";
  }
  d.type =
      GDrive::toTDriveType(ReplaceStringIgnoreCase(name, "type", GDrive::fromTDriveType(d.type)));
  auto num = [&](const char* key, float& v) { v = ReplaceFloatIgnoreCase(name, key, v); };
  if (d.type == T::rotor_basic) {
    num("rpms", d.theoreticalTargetRpms);
  } else if (d.type == T::forward_rotor2 || d.type == T::up_rotor2 || d.type == T::right_rotor2) {
    num("rpms", d.theoreticalTargetRpms);
    num("power", d.theoreticalEnginePower);
  } else {
    num("rpms", d.throttleRpmConversionRatio);
  }
  num("dryForce", d.throttleAfterburner);
  num("aftForce", d.throttleMax);
  num("force", d.throttleMax);
  num("force", d.throttleAfterburner);
  num("idleForce", d.throttleIdle);
  num("dryForce", d.throttleMax);
  num("aftForce", d.throttleAfterburner);
  num("conversion", d.throttleRpmConversionRatio);
  num("conversionFilter", d.throttleRpmConversionFilter);
  num("mass", d.bladeMass);
  if (ReplaceIsSetIgnoreCase(name, "bladeWidth")) {
    d.bladeWidthMin = d.bladeWidthMax = ReplaceFloatIgnoreCase(name, "bladeWidth", d.bladeWidthMin);
  }
  d.powered = ReplaceBoolIgnoreCase(name, "powered", d.powered);
  num("poweredFactor", d.poweredFactor);
  num("poweredFactorFilter", d.poweredFactorFilter);

  auto control = [&](const char* key, TDrivePowerControlBy& by, std::string& pivotName) {
    const std::string pivotKey = std::string(key) + "Pivot";
    if (ReplaceIsSetIgnoreCase(name, pivotKey)) by = TDrivePowerControlBy::pivot;
    by = GDrive::toTDrivePowerControlBy(
        ReplaceStringIgnoreCase(name, key, GDrive::fromTDrivePowerControlBy(by)));
    pivotName = ReplaceStringIgnoreCase(name, pivotKey, pivotName);
  };
  control("powerControlBy", d.powerControlBy, d.powerControlByPivot);
  control("powerCollectiveControlBy", d.powerCollectiveControlBy, d.powerCollectiveControlByPivot);
  control("powerCyclicForwardControlBy", d.powerCyclicForwardControlBy,
          d.powerCyclicForwardControlByPivot);
  control("powerCyclicSideControlBy", d.powerCyclicSideControlBy, d.powerCyclicSideControlByPivot);

  num("throttleIdle", d.throttleIdle);
  num("throttleMax", d.throttleMax);
  num("throttleAfterburner", d.throttleAfterburner);
  num("throttleRpmConversionRatio", d.throttleRpmConversionRatio);
  num("throttleRpmConversionFilter", d.throttleRpmConversionFilter);
  num("theoreticalTargetRpms", d.theoreticalTargetRpms);
  num("theoreticalEnginePower", d.theoreticalEnginePower);
  num("throttleBiasOffset", d.throttleBiasOffset);
  num("throttleBiasMultiplier", d.throttleBiasMultiplier);
  num("throttleForwardRearOffset", d.throttleForwardRearOffset);
  num("throttleLeftRightOffset", d.throttleLeftRightOffset);
  num("yawForceMultiplier", d.yawForceMultiplier);
  num("dumperForceMultiplier", d.dumperForceMultiplier);
  num("commonFilter", d.commonFilter);
  num("pitchFilter", d.pitchFilter);
  num("rollFilter", d.rollFilter);
  num("yawFilter", d.yawFilter);
  num("dumperFilter", d.dumperFilter);
  num("bladeMass", d.bladeMass);
  d.bladeNumber = static_cast<int>(
      std::lround(ReplaceFloatIgnoreCase(name, "bladeNumber", static_cast<float>(d.bladeNumber))));
  num("bladeLength", d.bladeLength);
  num("bladeWidthMin", d.bladeWidthMin);
  num("bladeWidthMax", d.bladeWidthMax);
  num("bladeDepth", d.bladeDepth);
  num("bladeAngleYaw", d.bladeAngleYaw);
  num("bladeAnglePitch", d.bladeAnglePitch);
  num("bladeShapeCoefficient", d.bladeShapeCoefficient);
  d.bladeWashEnabled = ReplaceBoolIgnoreCase(name, "bladeWashEnabled", d.bladeWashEnabled);
  num("bladeWashRadiusNormal", d.bladeWashRadiusNormal);
  num("bladeWashRadiusTangent", d.bladeWashRadiusTangent);
  num("bladeWashFactor", d.bladeWashFactor);
  num("bladeWashSpread", d.bladeWashSpread);
  num("rotorCollectiveBias", d.rotorCollectiveBias);
  num("rotorCollectiveCoefficient", d.rotorCollectiveCoefficient);
  num("rotorCyclicForwardCoefficient", d.rotorCyclicForwardCoefficient);
  num("rotorCyclicSideCoefficient", d.rotorCyclicSideCoefficient);
  num("rotorAutorotationCoefficient", d.rotorAutorotationCoefficient);
  num("basicRotorTailOffset.x", d.basicRotorTailOffset.x);
  num("basicRotorTailOffset.y", d.basicRotorTailOffset.y);
  num("basicRotorTailOffset.z", d.basicRotorTailOffset.z);
  num("basicRotorTailOffsetX", d.basicRotorTailOffset.x);
  num("basicRotorTailOffsetY", d.basicRotorTailOffset.y);
  num("basicRotorTailOffsetZ", d.basicRotorTailOffset.z);
  num("basicRotorBladeForcePoint", d.basicRotorBladeForcePoint);
  num("basicRotorAirdensityBias", d.basicRotorAirdensityBias);
  num("basicRotorAirdensityExp", d.basicRotorAirdensityExp);
  auto id = [&](const char* key, int& v) {
    v = static_cast<int>(std::floor(ReplaceFloatIgnoreCase(name, key, static_cast<float>(v))));
  };
  num("overspeedPitchFactor", d.overspeedPitchFactor);
  num("overspeedPitchFactorExponent", d.overspeedPitchFactorExponent);
  num("overspeedPitchFactorAtSpeed", d.overspeedPitchFactorAtSpeed);
  num("overspeedPitchFactorMin", d.overspeedPitchFactorMin);
  num("overspeedPitchFactorMax", d.overspeedPitchFactorMax);
  num("overspeedPitchFactorOffsetSpeed", d.overspeedPitchFactorOffsetSpeed);
  num("overspeedPitchFactorOffsetValue", d.overspeedPitchFactorOffsetValue);
  num("overspeedPitchFactorMultiplier", d.overspeedPitchFactorMultiplier);
  num("overspeedPitchFactorVibration", d.overspeedPitchFactorVibration);
  id("overspeedPitchFactorVibratorId", d.overspeedPitchFactorVibratorId);
  num("overspeedRollFactor", d.overspeedRollFactor);
  num("overspeedRollFactorExponent", d.overspeedRollFactorExponent);
  num("overspeedRollFactorAtSpeed", d.overspeedRollFactorAtSpeed);
  num("overspeedRollFactorMin", d.overspeedRollFactorMin);
  num("overspeedRollFactorMax", d.overspeedRollFactorMax);
  num("overspeedRollFactorOffsetSpeed", d.overspeedRollFactorOffsetSpeed);
  num("overspeedRollFactorOffsetValue", d.overspeedRollFactorOffsetValue);
  num("overspeedRollFactorMultiplier", d.overspeedRollFactorMultiplier);
  num("overspeedRollFactorVibration", d.overspeedRollFactorVibration);
  id("overspeedRollFactorVibratorId", d.overspeedRollFactorVibratorId);
  num("overspeedYawFactor", d.overspeedYawFactor);
  num("overspeedYawFactorExponent", d.overspeedYawFactorExponent);
  num("overspeedYawFactorAtSpeed", d.overspeedYawFactorAtSpeed);
  num("overspeedYawFactorMin", d.overspeedYawFactorMin);
  num("overspeedYawFactorMax", d.overspeedYawFactorMax);
  num("overspeedYawFactorOffsetSpeed", d.overspeedYawFactorOffsetSpeed);
  num("overspeedYawFactorOffsetValue", d.overspeedYawFactorOffsetValue);
  num("overspeedYawFactorMultiplier", d.overspeedYawFactorMultiplier);
  num("overspeedYawFactorVibration", d.overspeedYawFactorVibration);
  id("overspeedYawFactorVibratorId", d.overspeedYawFactorVibratorId);
  num("climbReductionWithSpeed", d.climbReductionWithSpeed);
  num("climbReductionWithSpeedAtSpeed", d.climbReductionWithSpeedAtSpeed);
  num("climbReductionWithVerticalSpeed", d.climbReductionWithVerticalSpeed);
  num("climbReductionWithVerticalSpeedAtSpeed", d.climbReductionWithVerticalSpeedAtSpeed);
  num("basicRotorVariationMultiplier", d.basicRotorVariationMultiplier);
  num("basicRotorVelocityFactor", d.basicRotorVelocityFactor);
  num("basicRotorProjectedVelocityFactor", d.basicRotorProjectedVelocityFactor);
  num("basicRotorProjectedVelocityMultiplier", d.basicRotorProjectedVelocityMultiplier);
  num("basicRotorProjectedVelocityForwardOffset", d.basicRotorProjectedVelocityForwardOffset);
  num("basicRotorProjectedVelocityRearOffset", d.basicRotorProjectedVelocityRearOffset);
  num("basicRotorProjectedVelocityLeftOffset", d.basicRotorProjectedVelocityLeftOffset);
  num("basicRotorProjectedVelocityRightOffset", d.basicRotorProjectedVelocityRightOffset);
  d.shaftOutputPivotId = ReplaceStringIgnoreCase(name, "pivotId", d.shaftOutputPivotId);
}

void GAircraft::applyTrailKeys(const std::string& name, LabeledSurfaceTrailDesc& d) {
  if (ReplaceIsSetIgnoreCase(name, "width"))
    d.startWidth = d.endWidth = ReplaceFloatIgnoreCase(name, "width", d.startWidth);
  d.startWidth = ReplaceFloatIgnoreCase(name, "startWidth", d.startWidth);
  d.endWidth = ReplaceFloatIgnoreCase(name, "endWidth", d.endWidth);
  d.mode =
      GTrail::toTTrailMode(ReplaceStringIgnoreCase(name, "mode", GTrail::fromTTrailMode(d.mode)));
  d.materialName = ReplaceStringIgnoreCase(name, "material", d.materialName);
  d.materialName = ReplaceStringIgnoreCase(name, "materialName", d.materialName);
  d.surfaceId = ReplaceStringIgnoreCase(name, "surfaceId", d.surfaceId);
}

void GAircraft::prepareTrailLine(engine::GameObject& child, GTrailDesc& t) {
  engine::LineRenderer* line = ensureLine(child);
  t.lineStrip = line;
  t.linePoints.assign(surfacetrails_points, engine::Vector3{0});
  t.linePointsEnabled.assign(surfacetrails_points, false);
  t.linePointsEnabledCount = 0;
  // The engine's line has no material of its own: the trail keeps its material name.
  line->startColor = t.startColor;
  line->endColor = t.endColor;
  line->startWidth = t.startWidth * globalSimulationScale;
  line->endWidth = t.endWidth * globalSimulationScale;
  line->setPositionCount(0);
}

void GAircraft::FindNodes2ndPass(engine::GameObject& e, int r) {
  if (r == 0) {
    allocate(surfacetrails, surfacetrails_count, surfacetrails_maxcount);
    allocate(labeled_surfacetrails, labeled_surfacetrails_count, labeled_surfacetrails_maxcount);
  }
  auto surfaceIndexById = [&](const std::string& id) {
    for (int i = 0; i < surfaces_count; ++i)
      if (GSurface* s = surfaces[static_cast<size_t>(i)].get(); s && s->id == id) return i;
    return -1;
  };
  for (size_t i = 0, n = e.childCount(); i < n; ++i) {
    engine::GameObject& child = e.child(i);
    if (!child.activeSelf()) continue;
    const std::string& name = child.name();
    if (GTrail* t = child.getComponent<GTrail>()) {
      if (surfacetrails_count < surfacetrails_maxcount) {
        surfacetrails[static_cast<size_t>(surfacetrails_count++)] = t;
        t->surfaceId_int = surfaceIndexById(t->surfaceId);
        prepareTrailLine(child, *t);
      }
      log(name + " has GTrail");
    } else if (contains(name, "_trail_")) {
      log(name + " has <Labeled>Surface");
      if (labeled_surfacetrails_count < labeled_surfacetrails_maxcount) {
        auto d = std::make_unique<LabeledSurfaceTrailDesc>();
        d->sceneObject = &child;
        applyTrailKeys(name, *d);
        d->surfaceId_int = surfaceIndexById(d->surfaceId);
        for (int k = 0; k < labeled_surfaces_count; ++k)
          if (labeled_surfaces[static_cast<size_t>(k)]->id == d->surfaceId) {
            d->surfaceId_int = k;
            break;
          }
        prepareTrailLine(child, *d);
        labeled_surfacetrails[static_cast<size_t>(labeled_surfacetrails_count++)] = std::move(d);
      }
    }
    if (r <= 9) FindNodes2ndPass(child, r + 1);
  }
}

void GAircraft::SortCameras() {
  std::vector<int> cams;
  for (int i = 0; i < labeled_surfacemisc_count; ++i)
    if (labeled_surfacemisc[static_cast<size_t>(i)]->cameraPosition) cams.push_back(i);
  auto nameOf = [&](int slot) {
    engine::GameObject* g = labeled_surfacemisc[static_cast<size_t>(slot)]->sceneObject.get();
    return lowerText(g ? g->name() : std::string());
  };
  for (size_t pass = 0; pass < cams.size(); ++pass)
    for (size_t k = 1; k < cams.size(); ++k) {
      auto& a = labeled_surfacemisc[static_cast<size_t>(cams[k - 1])];
      auto& b = labeled_surfacemisc[static_cast<size_t>(cams[k])];
      if (nameOf(cams[k - 1]) > nameOf(cams[k])) std::swap(a, b);
    }
}

}  // namespace game
