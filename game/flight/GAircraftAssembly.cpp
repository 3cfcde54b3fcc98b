// Assembly of GAircraft: the element tables built once from the child objects.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GCenter.h"
#include "game/flight/GDrive.h"
#include "game/flight/GPivot.h"
#include "game/flight/GSurface.h"
#include "game/flight/GTrail.h"
#include "game/flight/NameParameters.h"

namespace game {

namespace {

// The search is case-sensitive and takes the token as it stands, underscores included. For
// "_surface_" the name "wing_surface_left" matches, while "wing_surface" does not, because the
// closing underscore is missing.
bool contains(const std::string& s, const char* token) {
  return s.find(token) != std::string::npos;
}

std::string lowerText(const std::string& s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, and char may be signed, so the
  // byte goes through unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Gives the table its full capacity of empty slots at once and sets the count to zero. The walks
// then store by index at count instead of appending, so the slots from count upwards are empty and
// loops must stop at count, not at the size of the vector.
template <class T>
void allocate(std::vector<T>& table, int& count, int capacity) {
  table.clear();
  table.resize(static_cast<size_t>(capacity));
  count = 0;
}

// An existing line renderer is reused, so an object that is both a surface and a drive shares one
// line between the two roles.
engine::LineRenderer* ensureLine(engine::GameObject& child) {
  engine::LineRenderer* l = child.getComponent<engine::LineRenderer>();
  return l ? l : child.addComponent<engine::LineRenderer>();
}

}  // namespace

// Returns whether the message was written. Callers join their strings before the flag is tested,
// so the cost of building a message is paid even with debugging off.
bool GAircraft::log(const std::string& msg) const {
  if (!globalDebugNodes) return false;
  engine::Log::info(msg);
  return true;
}

// Measures the world distance between two fixed local points, so the scaling of parent objects is
// included, then divides by the simulation scale, which must not be zero. Points one unit apart on
// an object stretched three times along x give 3 at simulation scale 1. The y and z versions work
// the same way with their own pair of points.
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

// Tests obj itself before climbing, so maxdeep counts the parents that may be tried after it: 0
// looks at obj alone, 2 looks at up to three objects. A null obj, or running out of parents, gives
// null.
GAircraft* GAircraft::findGAircraft(engine::GameObject* obj, int maxdeep) {
  while (obj) {
    if (GAircraft* a = obj->getComponent<GAircraft>()) return a;
    if (maxdeep <= 0) return nullptr;
    obj = obj->parentObject();
    --maxdeep;
  }
  return nullptr;
}

// The flight model does not draw and does not link the renderer: the mesh renderer is found by
// its registered type name. Where no renderer is linked (headless tools) there are no meshes.
engine::Component* GAircraft::meshRendererOf(engine::GameObject& obj) {
  // The lookup runs once, on the first call, and its result is kept even when it is null. The
  // renderer type therefore has to be registered before the first aircraft is assembled.
  static const engine::TypeInfo* const mesh = engine::TypeRegistry::instance().find("MeshRenderer");
  if (!mesh) return nullptr;
  for (const auto& c : obj.components())
    if (const engine::TypeInfo* t = engine::TypeRegistry::instance().of(*c); t && t->isA(*mesh))
      return c.get();
  return nullptr;
}

// Switches the component and not the object: the child stays active, so the walks, which skip
// inactive objects, still visit it and its children. A child without a mesh renderer is left
// alone.
void GAircraft::setChildRenderer(engine::GameObject& child, bool on) {
  if (engine::Component* m = meshRendererOf(child)) m->setEnabled(on);
}

engine::GameObject* GAircraft::findSoundObject() {
  return engine::GameObject::find(inputThrottleNitroSoundObjectName);
}

// Builds the aircraft in a fixed order: the first walk fills the part tables and the bounds, the
// cameras are sorted, the box is derived, the second walk links trails to surfaces, and kinetics
// start last. Once it has succeeded, further calls return at once. Without a rigid body it sets
// noBody_ and leaves assembled_ false, so a later call runs the check again.
void GAircraft::assemble() {
  if (assembled_) return;
  engine::Rigidbody* rb = body();
  if (!rb) {
    engine::Log::error("GAircraft needs to be attached to a RigidBody!");
    noBody_ = true;
    return;
  }
  // One reference is kept per engine. The aircraft that finds it empty takes it, and later ones
  // leave it as it is.
  if (engine::Ref<GAircraft>& first = singleton.get(gameObject().engine()); !first) first = this;
  if (engine::GameObject* snd = findSoundObject())
    if (engine::AudioSource* s = snd->getComponent<engine::AudioSource>())
      inputThrottleNitroSoundSource = s;
  tmp_lineStrip_material = "Particles/Additive";
  center = rb->centerOfMass();
  speed_lastPosition = transform().position();
  // The limits start inverted so that the first surface replaces both of them: for x = 2, min(1e9,
  // 2) and max(-1e9, 2) both give 2.
  body_min_x = body_min_y = body_min_z = 1e9f;
  body_max_x = body_max_y = body_max_z = -1e9f;

  log("GAircraft: looking for the airplane parts...");
  FindNodes(gameObject(), 0);
  // Needs the sound and camera table that the walk above has just filled.
  SortCameras();

  // With no surface found the limits still hold their inverted start values, and the box would
  // have a size of -2e9. Zeroing them puts an empty aircraft's box at its origin.
  if (surfaces_count + labeled_surfaces_count == 0) {
    body_min_x = body_max_x = body_min_y = body_max_y = body_min_z = body_max_z = 0;
  }
  // A flat axis is widened so that its extent is not zero. A single surface at x = 2 gives the
  // range 2 to 2.0001.
  if (std::fabs(body_max_x - body_min_x) < 1e-4f) body_max_x = body_min_x + 1e-4f;
  if (std::fabs(body_max_y - body_min_y) < 1e-4f) body_max_y = body_min_y + 1e-4f;
  if (std::fabs(body_max_z - body_min_z) < 1e-4f) body_max_z = body_min_z + 1e-4f;
  body_center = engine::Vector3{(body_min_x + body_max_x) * 0.5f, (body_min_y + body_max_y) * 0.5f,
                                (body_min_z + body_max_z) * 0.5f};
  // Half of the longest side of the box, not the distance to a corner: a box of 10 by 2 by 8 gives
  // 5.
  body_radius = std::max({(body_max_x - body_min_x) * 0.5f, (body_max_y - body_min_y) * 0.5f,
                          (body_max_z - body_min_z) * 0.5f, 0.0f});

  // Trails refer to surfaces by id, and a trail may come before its surface in the hierarchy, so
  // they are resolved in a second walk after the surface tables are complete.
  FindNodes2ndPass(gameObject(), 0);
  log("GAircraft: found " + std::to_string(surfaces_count + labeled_surfaces_count) +
      " surfaces, " + std::to_string(surfacepivots_count + labeled_surfacepivots_count) +
      " pivots and " + std::to_string(surfacedrives_count + labeled_surfacedrives_count) +
      " drives.");
  StartKinetics();
  // Set last, when the tables and the kinetics are ready.
  assembled_ = true;
}

// Walks the descendants of e depth first, a parent before its children, so table order follows the
// hierarchy. The aircraft's own object is not examined as a part. The numbered steps are
// independent of each other, so one child can land in several tables, for example as surface,
// pivot and drive. Within a step a component takes precedence over a name token.
void GAircraft::FindNodes(engine::GameObject& e, int r) {
  engine::Rigidbody* rb = body();
  // Only the outermost call resets the tables. Doing it in a nested call would drop the parts
  // found so far.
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
    // Skipping here also skips the recursion at the end of the loop, so the whole subtree of an
    // inactive child is ignored.
    if (!child.activeSelf()) continue;
    const std::string& name = child.name();
    engine::Transform& ct = child.transform();

    // Bounds are taken from the origin of each surface in the aircraft's own space, so they do not
    // depend on where the aircraft stands in the world, and they do not include the size of the
    // surface.
    auto addBounds = [&] {
      const engine::Vector3 p = root.inverseTransformPoint(ct.position());
      body_min_x = std::min(body_min_x, p.x);
      body_max_x = std::max(body_max_x, p.x);
      body_min_y = std::min(body_min_y, p.y);
      body_max_y = std::max(body_max_y, p.y);
      body_min_z = std::min(body_min_z, p.z);
      body_max_z = std::max(body_max_z, p.z);
    };
    // Each face area is the product of the two scales that span it, so the x face uses y and z.
    // Scales of 4, 0.1 and 1 give areas of 0.1 for x, 4 for y and 0.4 for z. The position is
    // stored as the starting point for later movement.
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
      // Done before the capacity test, so a surface that no longer fits in the table still widens
      // the box.
      addBounds();
      if (surfaces_count < surfaces_maxcount) {
        surfaces[static_cast<size_t>(surfaces_count)] = s;
        // The component is passed as a GSurfaceDesc, so both kinds of surface get their cached
        // values from the same code.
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
        // Runs after the scales are measured. The cached fields are on the list that
        // applySurfaceKeys withholds from name keys, so a name cannot replace the measured values.
        applySurfaceKeys(name, *d);
        d->lineStrip = ensureLine(child);
        // The table takes ownership of the descriptor, and the count moves on in the same step.
        labeled_surfaces[static_cast<size_t>(labeled_surfaces_count++)] = std::move(d);
      }
      // For a labeled surface the hide token applies even when physics surfaces are being
      // rendered.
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
      // Stays null when no token matches or the table is full, and the block that reads the keys
      // and stores the entry is then skipped.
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
        // The assignment inside the condition is intended. The log line below is written even when
        // the table had no room.
        if ((m = make())) {
          m->cameraPosition = true;
          m->cameraCanRotate = true;
        }
        log(name + " has <Labeled>CameraPosition");
      } else if (contains(name, "_fixedcamera_")) {
        if ((m = make())) {
          m->cameraPosition = true;
          // The rotation flag is the one difference between a fixed camera and the ordinary one
          // above.
          m->cameraCanRotate = false;
        }
        log(name + " has <Labeled>CameraPosition");
      }
      if (m) {
        // The present value is handed over as the fallback, so a name without the key keeps the
        // default.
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
        // Keys are applied before the descriptor is stored, so the table receives a finished
        // drive.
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
        // The marker's world position is turned into aircraft space, and the same value goes to
        // both center and the body, which keeps the two in agreement.
        center = root.inverseTransformPoint(ct.position());
        rb->setCenterOfMass(center);
      }
      if (hasCenter) log(name + " has GCenter");
    }

    // Limits the depth: calls run from r = 0 to r = 10, so parts are found down to eleven levels
    // below the aircraft object. FindNodes2ndPass uses the same limit.
    if (r <= 9) FindNodes(child, r + 1);
  }
}

// Fills the descriptor from the object's name in layers: plain tokens, then short aliases, then
// keys that carry a field's own name. A later layer overwrites an earlier one, and a field that no
// layer mentions keeps its default.
void GAircraft::applySurfaceKeys(const std::string& name, LabeledSurfaceDesc& d) {
  std::string id;
  // The id is the text between "_id:" and the next underscore, so "_id:wingL_" gives "wingL" and
  // an id cannot itself contain an underscore. Trails find their surface through this id.
  if (FindString(name, "_id:", "_", id)) {
    d.id = id;
    log("  " + name + " id is [" + d.id + "]");
  }
  // Zeroes the lift before the keys are read, so a single coefficient given by its field name in
  // the same object name still takes effect.
  if (contains(name, "_nolift_")) {
    d.coefficientXLiftWhenYPositiveFlow = d.coefficientXLiftWhenYNegativeFlow = 0;
    d.coefficientXLiftWhenZPositiveFlow = d.coefficientXLiftWhenZNegativeFlow = 0;
    d.coefficientYLiftWhenXPositiveFlow = d.coefficientYLiftWhenXNegativeFlow = 0;
    d.coefficientYLiftWhenZPositiveFlow = d.coefficientYLiftWhenZNegativeFlow = 0;
    d.coefficientZLiftWhenXPositiveFlow = d.coefficientZLiftWhenXNegativeFlow = 0;
    d.coefficientZLiftWhenYPositiveFlow = d.coefficientZLiftWhenYNegativeFlow = 0;
  }
  // The token without an axis letter covers all three axes; the others switch both faces of one
  // axis.
  const bool laminar = contains(name, "_laminarflow_");
  if (laminar || contains(name, "_laminarflowx_"))
    d.behaviourXPositive = d.behaviourXNegative = TSurfaceBehaviourType::laminar_analysis;
  if (laminar || contains(name, "_laminarflowy_"))
    d.behaviourYPositive = d.behaviourYNegative = TSurfaceBehaviourType::laminar_analysis;
  if (laminar || contains(name, "_laminarflowz_"))
    d.behaviourZPositive = d.behaviourZNegative = TSurfaceBehaviourType::laminar_analysis;
  if (contains(name, "_debug_")) d.surfaceDebug = true;
  NameParameters keys(*this, name);
  // Shape aliases, from the general to the specific; each face's own key is read below.
  auto str = [&](const char* key, std::initializer_list<std::string*> fields) {
    // Without this test a missing alias would overwrite the values from the more general ones with
    // an empty text.
    if (!keys.present(key)) return;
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
  // Drag of both faces of an axis at once; lift and the rest by their own names.
  auto pair = [&](const char* key, float& a, float& b) {
    // The second face is copied only when the key was found, so a missing key leaves two different
    // defaults intact.
    if (keys.number(key, a)) b = a;
  };
  pair("coefficientXDrag", d.coefficientXDragWhenXPositiveFlow,
       d.coefficientXDragWhenXNegativeFlow);
  pair("coefficientYDrag", d.coefficientYDragWhenYPositiveFlow,
       d.coefficientYDragWhenYNegativeFlow);
  pair("coefficientZDrag", d.coefficientZDragWhenZPositiveFlow,
       d.coefficientZDragWhenZNegativeFlow);
  // Short aliases come before the field names, so a name that gives both ends up with the value
  // from the full field name.
  keys.number("wash", d.propWashFactor);
  keys.number("exponent", d.coefficientExponent);
  // The listed fields are withheld from reading by field name: the cached ones are measured from
  // the object, surfaceDebug comes from its token, and the drag values come from the axis pairs
  // above.
  keys.fields(d, {"cachedXScale", "cachedYScale", "cachedZScale", "cachedXSurface",
                  "cachedYSurface", "cachedZSurface", "surfaceDebug",
                  "coefficientXDragWhenXPositiveFlow", "coefficientYDragWhenYPositiveFlow",
                  "coefficientZDragWhenZPositiveFlow", "coefficientXDragWhenXNegativeFlow",
                  "coefficientYDragWhenYNegativeFlow", "coefficientZDragWhenZNegativeFlow"});
  // The texts become shape types here, after the aliases and field names have had their say,
  // because converting earlier would miss a later override. The current type serves as the
  // fallback.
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
}

void GAircraft::applyPivotKeys(const std::string& name, LabeledSurfacePivotDesc& d) {
  using O = GPivot::TAxisOrientation;
  // The three axis tests are not exclusive and the last match wins: a name with both "_fwd_" and
  // "_up_" turns around up, and right overrides both.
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
  NameParameters keys(*this, name);
  // Several spellings write to the same field. Where a name uses two of them, the one read later
  // wins, so "forwardoffset" beats "offsetfwd".
  keys.number("offsetfwd", d.rotationAroundForwardOffset);
  keys.number("offsetforward", d.rotationAroundForwardOffset);
  keys.number("offsetup", d.rotationAroundUpOffset);
  keys.number("offsetright", d.rotationAroundRightOffset);
  keys.number("fwdoffset", d.rotationAroundForwardOffset);
  keys.number("forwardoffset", d.rotationAroundForwardOffset);
  keys.number("upoffset", d.rotationAroundUpOffset);
  keys.number("rightoffset", d.rotationAroundRightOffset);
  // Handles one input channel. For n = 1 it reads the keys axis1, axis1min, axis1max and axis1mul.
  auto channel = [&](int n, GPivot::TAxisSource& src, std::string& srcName, float& mn, float& mx,
                     float& mul) {
    const std::string c = std::to_string(n);
    const std::string form = GPivot::fromTAxisSource(src);
    // The form "any" does not say which input is meant, so the stored name is kept as the
    // fallback; other sources use their own text form. A channel without a key thus converts back
    // to the source it had.
    const std::string def = form == "any" ? srcName : form;
    srcName = ReplaceStringIgnoreCase(name, "axis" + c, def);
    src = GPivot::toTAxisSource(srcName);
    keys.number("axis" + c + "min", mn);
    keys.number("axis" + c + "max", mx);
    keys.number("axis" + c + "mul", mul);
  };
  channel(1, d.ch1Source, d.ch1SourceName, d.ch1PivotAngleWhenMin, d.ch1PivotAngleWhenMax,
          d.ch1PivotTurnsPerUnit);
  channel(2, d.ch2Source, d.ch2SourceName, d.ch2PivotAngleWhenMin, d.ch2PivotAngleWhenMax,
          d.ch2PivotTurnsPerUnit);
  channel(3, d.ch3Source, d.ch3SourceName, d.ch3PivotAngleWhenMin, d.ch3PivotAngleWhenMax,
          d.ch3PivotTurnsPerUnit);
  keys.number("min", d.limitMin);
  keys.number("max", d.limitMax);
  // A labeled pivot publishes under the empty name: no key sets its id.
  keys.fields(d, {"id"});
}

// Order matters here: the preset fills in a base, the type is settled next because the meaning of
// "rpms" depends on it, and the remaining keys then refine the result. A key in the name therefore
// overrides the preset.
void GAircraft::applyDriveKeys(const std::string& name, LabeledSurfaceDriveDesc& d) {
  using T = TDriveType;
  const std::string preset = lowerText(ReplaceStringIgnoreCase(name, "preset", ""));
  // The preset text was lowered, so this mixed-case literal has to be lowered too or it would not
  // match. The other preset is already in lower case.
  if (preset == lowerText("attackHelicopter")) {
    d.type = T::rotor_basic;
    d.bladeMass = 100;
    d.bladeLength = 5;
    d.bladeNumber = 4;
    // Both levels get the same force, so this preset has no extra thrust from the afterburner
    // unless a force key below changes one of them.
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
  NameParameters keys(*this, name);
  // The key "rpms" feeds a target speed for the rotor types and the conversion ratio for the
  // others. "power" is read for the three rotor2 types alone.
  if (d.type == T::rotor_basic) {
    keys.number("rpms", d.theoreticalTargetRpms);
  } else if (d.type == T::forward_rotor2 || d.type == T::up_rotor2 || d.type == T::right_rotor2) {
    keys.number("rpms", d.theoreticalTargetRpms);
    keys.number("power", d.theoreticalEnginePower);
  } else {
    keys.number("rpms", d.throttleRpmConversionRatio);
  }
  // The force aliases in this order: a name with only one of them sets both levels.
  keys.number("dryForce", d.throttleAfterburner);
  keys.number("aftForce", d.throttleMax);
  keys.number("force", d.throttleMax);
  keys.number("force", d.throttleAfterburner);
  keys.number("idleForce", d.throttleIdle);
  // The two keys are read again with their targets exchanged. With dryForce 100 alone, the first
  // reading set the afterburner level and this one sets the maximum, so both are 100. With
  // dryForce 100 and aftForce 150, the maximum ends at 100 and the afterburner at 150.
  keys.number("dryForce", d.throttleMax);
  keys.number("aftForce", d.throttleAfterburner);
  keys.number("conversion", d.throttleRpmConversionRatio);
  keys.number("conversionFilter", d.throttleRpmConversionFilter);
  keys.number("mass", d.bladeMass);
  // One width makes a blade of constant width. The separate minimum and maximum can still be given
  // by field name further down.
  if (keys.number("bladeWidth", d.bladeWidthMin)) d.bladeWidthMax = d.bladeWidthMin;
  auto control = [&](const char* key, TDrivePowerControlBy& by) {
    // The key with "Pivot" appended selects pivot control first; that choice then becomes the
    // fallback for the plain key, whose own value wins if it is there.
    if (keys.present(std::string(key) + "Pivot")) by = TDrivePowerControlBy::pivot;
    by = GDrive::toTDrivePowerControlBy(
        ReplaceStringIgnoreCase(name, key, GDrive::fromTDrivePowerControlBy(by)));
  };
  control("powerControlBy", d.powerControlBy);
  control("powerCollectiveControlBy", d.powerCollectiveControlBy);
  control("powerCyclicForwardControlBy", d.powerCyclicForwardControlBy);
  control("powerCyclicSideControlBy", d.powerCyclicSideControlBy);
  // Replaces the pivot id that a preset may have set. The field is withheld below under its own
  // name, so this is the key to use.
  keys.text("pivotId", d.shaftOutputPivotId);
  keys.fields(
      d,
      {"lastPosition", "drive_rpm", "drive_shaft", "drive_output", "bladeWashSpeed",
       "rotorGyroscopicLastUp", "rotorGyroscopicCoefficient", "pitchReductionWithRollSpeed",
       "pitchReductionWithRollSpeedAtSpeed", "pitchReductionWithMassFactor",
       "rollReductionWithRollSpeed", "rollReductionWithRollSpeedAtSpeed",
       "rollReductionWithRollSpeedSmooth", "rollReductionWithMassFactor", "rollReductionWithSpeed",
       "rollReductionWithSpeedAtSpeed", "rollReductionWithSpeedSmooth", "shaftOutputPivotId"});
}

void GAircraft::applyTrailKeys(const std::string& name, LabeledSurfaceTrailDesc& d) {
  NameParameters keys(*this, name);
  // Sets both ends to one width. startWidth and endWidth are still open to the field names below,
  // so a tapering trail can be described.
  if (keys.number("width", d.startWidth)) d.endWidth = d.startWidth;
  d.mode =
      GTrail::toTTrailMode(ReplaceStringIgnoreCase(name, "mode", GTrail::fromTTrailMode(d.mode)));
  keys.text("material", d.materialName);
  // surfaceId can be set by name, but surfaceId_int is withheld because FindNodes2ndPass works it
  // out from that id.
  keys.fields(
      d, {"surfaceId_int", "forceThreshold", "speedThreshold", "heightThreshold", "linePoint"});
}

// Serves component trails and labeled ones alike. It copies colours and widths into the line, so
// the name keys must have been applied before it is called.
void GAircraft::prepareTrailLine(engine::GameObject& child, GTrailDesc& t) {
  engine::LineRenderer* line = ensureLine(child);
  t.lineStrip = line;
  // Both point buffers get their full fixed length here, with every point disabled, and the line
  // starts with no positions, so nothing is drawn until points are added.
  t.linePoints.assign(surfacetrails_points, engine::Vector3{0});
  t.linePointsEnabled.assign(surfacetrails_points, false);
  t.linePointsEnabledCount = 0;
  // The engine's line has no material of its own: the trail keeps its material name.
  line->startColor = t.startColor;
  line->endColor = t.endColor;
  // The line gets the scaled width while the trail keeps the unscaled one: 0.5 at simulation scale
  // 10 becomes 5 on the line.
  line->startWidth = t.startWidth * globalSimulationScale;
  line->endWidth = t.endWidth * globalSimulationScale;
  line->setPositionCount(0);
}

// Repeats the walk of FindNodes for trails, with the same skipping of inactive children and the
// same depth limit. The surface tables must be complete before it starts.
void GAircraft::FindNodes2ndPass(engine::GameObject& e, int r) {
  if (r == 0) {
    allocate(surfacetrails, surfacetrails_count, surfacetrails_maxcount);
    allocate(labeled_surfacetrails, labeled_surfacetrails_count, labeled_surfacetrails_maxcount);
  }
  // Returns the index of the first component surface with this id, or -1 when there is none.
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
        // A labeled surface with the same id takes precedence over the component match from the
        // line above, and the stored number is then an index into labeled_surfaces.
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

// Sorts the camera entries by name without regard to case and leaves the sound entries in their
// slots. With cameras "C", "a" and "B" in slots 1, 4 and 6, the result is "a", "B" and "C" in
// those same slots.
void GAircraft::SortCameras() {
  std::vector<int> cams;
  for (int i = 0; i < labeled_surfacemisc_count; ++i)
    if (labeled_surfacemisc[static_cast<size_t>(i)]->cameraPosition) cams.push_back(i);
  auto nameOf = [&](int slot) {
    engine::GameObject* g = labeled_surfacemisc[static_cast<size_t>(slot)]->sceneObject.get();
    // The object may be gone by now; its entry then sorts under an empty name, ahead of the named
    // ones.
    return lowerText(g ? g->name() : std::string());
  };
  for (size_t pass = 0; pass < cams.size(); ++pass)
    for (size_t k = 1; k < cams.size(); ++k) {
      auto& a = labeled_surfacemisc[static_cast<size_t>(cams[k - 1])];
      auto& b = labeled_surfacemisc[static_cast<size_t>(cams[k])];
      // Swaps the owned descriptors and not the slot numbers in cams, which stay in ascending
      // order. The strict comparison leaves cameras with equal names in the order in which they
      // were found.
      if (nameOf(cams[k - 1]) > nameOf(cams[k])) std::swap(a, b);
    }
}

}  // namespace game
