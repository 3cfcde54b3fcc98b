/*
 * Maps surface shapes to drag and lift coefficients, reads shapes from text and names them again,
 * and lists a surface's fields for the engine. The three coefficient functions go through the
 * header's inline shapeCoefficient, which reads kShapeTable, while parsing goes through one search
 * over kKeywords. The two tables have different orders: kShapeTable is indexed by enum value,
 * whereas kKeywords is arranged for matching. Apart from the field listing, the functions work
 * only on their arguments and these constant tables, so they need no order of calls.
 */
#include "game/flight/GSurface.h"

#include <array>
#include <string_view>

namespace game {

namespace {

using S = TSurfaceShapeType;

// The argument order differs from shapeCoefficient, which takes the column before the two floats.
// Both numeric types convert implicitly, so a swapped column and coefficient would still compile.
float lookup(S shape, S parent_shape, float custom_value, float default_value, int column) {
  return GSurface::shapeCoefficient(shape, parent_shape, column, custom_value, default_value);
}

// One shape with up to three spellings, longest first. The search stops at the first spelling it
// finds and reports where that ends, so with "naca" ahead of "naca_profile" the text
// "naca_profile" would end at 4 instead of 12. Unused places hold empty words.
struct KeywordGroup {
  S shape;
  std::array<std::string_view, 3> words;
};

// Order matters: "halfsphere" before "sphere", "npleqh" before "npleq", and so on.
constexpr KeywordGroup kKeywords[] = {
    {S::default_shape, {"default_shape", "default", ""}},
    {S::custom_shape, {"custom_shape", "custom", ""}},
    {S::parent_shape, {"parent_shape", "parent", ""}},
    {S::plane, {"plane", "", ""}},
    {S::halfsphere, {"halfsphere", "", ""}},
    {S::sphere, {"sphere", "", ""}},
    {S::cone, {"cone", "", ""}},
    {S::cube, {"cube", "", ""}},
    {S::rhombus, {"rhombus", "", ""}},
    {S::long_cylinder, {"long_cylinder", "longcylinder", ""}},
    {S::short_cylinder, {"short_cylinder", "shortcylinder", ""}},
    {S::cylinder, {"cylinder", "", ""}},
    {S::half_streamline, {"half_streamline", "halfstreamline", ""}},
    {S::streamline, {"streamline", "", ""}},
    {S::naca_profile, {"naca_profile", "nacaprofile", "naca"}},
    {S::tsagib_profile, {"tsagib_profile", "tsagibprofile", "tsagib"}},
    {S::npleqh_profile, {"npleqh_profile", "npleqhprofile", "npleqh"}},
    {S::npleq_profile, {"npleq_profile", "npleqprofile", "npleq"}},
    {S::nplech_profile, {"nplech_profile", "nplechprofile", "nplech"}},
    {S::nplec_profile, {"nplec_profile", "nplecprofile", "nplec"}},
    {S::parsec_profile, {"parsec_profile", "parsecprofile", "parsec"}},
    {S::rosner_profile, {"rosner_profile", "rosnerprofile", "rosner"}},
    {S::biconvex, {"biconvex", "", ""}},
    {S::wedge, {"wedge", "", ""}},
    {S::cambered_plate, {"cambered_plate", "camberedplate", ""}},
    {S::vandevooren, {"vandevooren", "", ""}},
    {S::newman, {"newman", "", ""}},
    {S::joukovsky, {"joukovsky", "", ""}},
    {S::helmboldkeune, {"helmboldkeune", "", ""}},
    {S::horten, {"horten", "", ""}},
};

}  // namespace

// Rows in enumeration order; default, custom, parent and unknown defer to the caller.
const float GSurface::kShapeTable[GSurface::kShapeCount][3] = {
    {-1, -1, -1},       // default_shape
    {-1, -1, -1},       // custom_shape
    {-1, -1, -1},       // parent_shape
    {1.15f, 0, 0},      // plane
    {0.47f, 0, 0},      // sphere
    {0.74f, 0, 0},      // halfsphere
    {0.47f, 0, 0},      // cone
    {1.05f, 0, 0},      // cube
    {0.8f, 0, 0},       // rhombus
    {0.47f, 0, 0},      // cylinder
    {0.47f, 0, 0},      // long_cylinder
    {0.47f, 0, 0},      // short_cylinder
    {1.15f, 0, 0},      // streamline
    {1.15f, 0.08f, 0},  // half_streamline
    {1.15f, 0, 0},      // naca_profile
    {1.15f, 0.08f, 0},  // tsagib_profile
    {1.15f, 0, 0},      // npleq_profile
    {1.15f, 0, 0},      // npleqh_profile
    {1.15f, 0, 0},      // nplec_profile
    {1.15f, 0, 0},      // nplech_profile
    {1.15f, 0.08f, 0},  // parsec_profile
    {1.15f, 0.08f, 0},  // rosner_profile
    {1.15f, 0, 0},      // biconvex
    {0.8f, 0, 0},       // wedge
    {1.15f, 0, 0},      // cambered_plate
    {1.15f, 0, 0},      // vandevooren
    {1.15f, 0, 0},      // newman
    {1.15f, 0, 0},      // joukovsky
    {1.15f, 0, 0},      // helmboldkeune
    {1.15f, 0, 0},      // horten
    {-1, -1, -1},       // unknown
};

// Hands each field to f together with its name. surfaceDebug is passed exactly once, at the place
// componentOrder selects, and the step's working forces appliedBrake and appliedLift are left out.
// A field added to the struct also needs an entry here, or f does not see it.
void GSurfaceDesc::describeSurface(engine::Fields& f, bool componentOrder) {
  f("id", id)("lastPosition", lastPosition)("drag", drag)("lift", lift)("surfaceEnable",
                                                                        surfaceEnable);
  f("surfaceEnableThin", surfaceEnableThin)("surfaceEnablePositive", surfaceEnablePositive)(
      "surfaceEnableNegative", surfaceEnableNegative);
  f("surfaceEnableXPositive", surfaceEnableXPositive)("surfaceEnableYPositive",
                                                      surfaceEnableYPositive)(
      "surfaceEnableZPositive", surfaceEnableZPositive)("surfaceEnableXNegative",
                                                        surfaceEnableXNegative)(
      "surfaceEnableYNegative", surfaceEnableYNegative)("surfaceEnableZNegative",
                                                        surfaceEnableZNegative);
  f("shapeXPositive", shapeXPositive)("shapeXPositiveParameter", shapeXPositiveParameter);
  f("shapeYPositive", shapeYPositive)("shapeYPositiveParameter", shapeYPositiveParameter);
  f("shapeZPositive", shapeZPositive)("shapeZPositiveParameter", shapeZPositiveParameter);
  f("shapeXNegative", shapeXNegative)("shapeXNegativeParameter", shapeXNegativeParameter);
  f("shapeYNegative", shapeYNegative)("shapeYNegativeParameter", shapeYNegativeParameter);
  f("shapeZNegative", shapeZNegative)("shapeZNegativeParameter", shapeZNegativeParameter);
  f("behaviourXPositive", behaviourXPositive)("behaviourYPositive", behaviourYPositive)(
      "behaviourZPositive", behaviourZPositive)("behaviourXNegative", behaviourXNegative)(
      "behaviourYNegative", behaviourYNegative)("behaviourZNegative", behaviourZNegative);
  if (componentOrder) f("surfaceDebug", surfaceDebug);
  f("cachedXScale", cachedXScale)("cachedYScale", cachedYScale)("cachedZScale", cachedZScale);
  f("cachedXSurface", cachedXSurface)("cachedYSurface", cachedYSurface)("cachedZSurface",
                                                                        cachedZSurface);
  f("coefficientXDragWhenXPositiveFlow", coefficientXDragWhenXPositiveFlow);
  f("coefficientYDragWhenYPositiveFlow", coefficientYDragWhenYPositiveFlow);
  f("coefficientZDragWhenZPositiveFlow", coefficientZDragWhenZPositiveFlow);
  f("coefficientXDragWhenXNegativeFlow", coefficientXDragWhenXNegativeFlow);
  f("coefficientYDragWhenYNegativeFlow", coefficientYDragWhenYNegativeFlow);
  f("coefficientZDragWhenZNegativeFlow", coefficientZDragWhenZNegativeFlow);
  f("coefficientXLiftWhenYPositiveFlow", coefficientXLiftWhenYPositiveFlow);
  f("coefficientXLiftWhenYNegativeFlow", coefficientXLiftWhenYNegativeFlow);
  f("coefficientXLiftWhenZPositiveFlow", coefficientXLiftWhenZPositiveFlow);
  f("coefficientXLiftWhenZNegativeFlow", coefficientXLiftWhenZNegativeFlow);
  f("coefficientYLiftWhenXPositiveFlow", coefficientYLiftWhenXPositiveFlow);
  f("coefficientYLiftWhenXNegativeFlow", coefficientYLiftWhenXNegativeFlow);
  f("coefficientYLiftWhenZPositiveFlow", coefficientYLiftWhenZPositiveFlow);
  f("coefficientYLiftWhenZNegativeFlow", coefficientYLiftWhenZNegativeFlow);
  f("coefficientZLiftWhenXPositiveFlow", coefficientZLiftWhenXPositiveFlow);
  f("coefficientZLiftWhenXNegativeFlow", coefficientZLiftWhenXNegativeFlow);
  f("coefficientZLiftWhenYPositiveFlow", coefficientZLiftWhenYPositiveFlow);
  f("coefficientZLiftWhenYNegativeFlow", coefficientZLiftWhenYNegativeFlow);
  f("lineStrip", lineStrip)("propWashFactor", propWashFactor)("coefficientExponent",
                                                              coefficientExponent);
  if (!componentOrder) f("surfaceDebug", surfaceDebug);
}

// Reads column 0. The two strings are unnamed because the result does not depend on them. A sphere
// gives 0.47, while default_shape and unknown give default_value.
float GSurface::dragFromTSurfaceShapeTypeV(TSurfaceShapeType shape, const std::string&,
                                           TSurfaceShapeType parent_shape, const std::string&,
                                           float custom_value, float default_value) {
  return lookup(shape, parent_shape, custom_value, default_value, 0);
}

// Reads column 1, which is 0.08 for half_streamline, tsagib_profile, parsec_profile and
// rosner_profile and 0 for the other concrete shapes. That 0 is a result, not a gap: a plane gives
// 0 even when default_value is 0.1.
float GSurface::liftFromTSurfaceShapeTypeH(TSurfaceShapeType shape, const std::string&,
                                           TSurfaceShapeType parent_shape, const std::string&,
                                           float custom_value, float default_value) {
  return lookup(shape, parent_shape, custom_value, default_value, 1);
}

// Reads column 2, which is 0 for every concrete shape, so a result other than 0 can only come from
// custom_value or default_value.
float GSurface::liftFromTSurfaceShapeTypeV(TSurfaceShapeType shape, const std::string&,
                                           TSurfaceShapeType parent_shape, const std::string&,
                                           float custom_value, float default_value) {
  return lookup(shape, parent_shape, custom_value, default_value, 2);
}

// Resolves a single level of deferral. A parent_behaviour argument that itself says
// default_behaviour or parent_behaviour is returned unchanged, so a caller with a chain of parents
// has to resolve the parent's value first.
TSurfaceBehaviourType GSurface::behaviourFromTSurfaceBehaviourType(
    TSurfaceBehaviourType behaviour, TSurfaceBehaviourType parent_behaviour,
    TSurfaceBehaviourType default_behaviour) {
  if (behaviour == TSurfaceBehaviourType::default_behaviour) return default_behaviour;
  if (behaviour == TSurfaceBehaviourType::parent_behaviour) return parent_behaviour;
  return behaviour;
}

// The two deferring values count as not laminar, so a behaviour should go through
// behaviourFromTSurfaceBehaviourType before it is tested here.
bool GSurface::laminarFromTSurfaceBehaviourType(TSurfaceBehaviourType behaviour) {
  return behaviour == TSurfaceBehaviourType::laminar_analysis;
}

// Finds a shape word anywhere in the text, case-sensitively. The order of kKeywords decides, not
// the position in the text: "cube sphere" gives sphere with endPosition 11, because sphere is
// listed before cube. Likewise "custom" or "parent" anywhere in the text wins over a concrete
// shape.
TSurfaceShapeType GSurface::shapeTypeFromParameterReturnEndPosition(
    const std::string& parameter, TSurfaceShapeType previous_shape, int& endPosition) {
  for (const KeywordGroup& g : kKeywords) {
    for (std::string_view w : g.words) {
      // find() reports an empty word at position 0 of any text, so without this skip the first
      // group would match everything.
      if (w.empty()) continue;
      size_t at = parameter.find(w);
      if (at != std::string::npos) {
        // One past the matched word, where any remaining text starts: "naca 2412" gives 4.
        endPosition = static_cast<int>(at + w.size());
        return g.shape;
      }
    }
  }
  // A match ends at 1 or later because empty words are skipped, so 0 tells the caller that nothing
  // matched and previous_shape was kept.
  endPosition = 0;
  return previous_shape;
}

// For callers that need no end position. With an empty text, or one without a known word,
// previous_shape comes back.
TSurfaceShapeType GSurface::shapeTypeFromParameter(const std::string& parameter,
                                                   TSurfaceShapeType previous_shape) {
  int end = 0;
  return shapeTypeFromParameterReturnEndPosition(parameter, previous_shape, end);
}

// Passing unknown as the previous shape makes unrecognised text come out as unknown instead of
// keeping an earlier shape.
TSurfaceShapeType GSurface::toTSurfaceShapeType(const std::string& s) {
  return shapeTypeFromParameter(s, TSurfaceShapeType::unknown);
}

// The three deferring shapes get short names, which are also spellings in kKeywords, so
// toTSurfaceShapeType reads them back to the same values.
std::string GSurface::fromTSurfaceShapeType(TSurfaceShapeType s) {
  switch (s) {
    case TSurfaceShapeType::default_shape:
      return "default";
    case TSurfaceShapeType::custom_shape:
      return "custom";
    case TSurfaceShapeType::parent_shape:
      return "parent";
    default:
      break;
  }
  // An enum variable can hold an integer outside its enumerators, for example after a cast, so the
  // range is checked before the name is asked for. The bounds are inclusive: 30, the value of
  // unknown, still goes to enumName, while 31 and -1 stop here.
  int v = static_cast<int>(s);
  if (v < 0 || v > static_cast<int>(TSurfaceShapeType::unknown)) return "unknown";
  return engine::enumName(s);
}

SKYWAY_REGISTER(GSurface);

}  // namespace game
