/*
 * Keeps the data of a surface in GSurfaceDesc, apart from the GSurface component, so that the
 * aircraft's record can carry the same fields without being a component. GSurface declares no
 * instance fields of its own; it adds the engine's describe hook and static functions on shapes
 * and behaviours. The path from a face to a number runs from its shape, through the parent's shape
 * if it defers, to a row of kShapeTable or a value supplied by the caller. The enum values double
 * as row indices, so enum and table have to change together.
 */
#pragma once
// An aerodynamic element: a box whose six faces each carry a shape, a switch, a flow behaviour
// and drag and lift coefficients. The aircraft computes its forces every physics step.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/visual/LineRenderer.h"

namespace game {

// The values index kShapeTable directly. Inserting or moving an enumerator shifts every later one,
// so the table rows must move with it, and kShapeCount must grow with each addition.
enum class TSurfaceShapeType : int32_t {
  default_shape = 0,
  custom_shape,
  parent_shape,
  plane,
  sphere,
  halfsphere,
  cone,
  cube,
  rhombus,
  cylinder,
  long_cylinder,
  short_cylinder,
  streamline,
  half_streamline,
  naca_profile,
  tsagib_profile,
  npleq_profile,
  npleqh_profile,
  nplec_profile,
  nplech_profile,
  parsec_profile,
  rosner_profile,
  biconvex,
  wedge,
  cambered_plate,
  vandevooren,
  newman,
  joukovsky,
  helmboldkeune,
  horten,
  // Has to stay last: fromTSurfaceShapeType uses it as the upper bound of the valid range. Its
  // value is 30, which is kShapeCount - 1.
  unknown
};
// Repeats the enumerators in the same order, so a new shape has to be entered here as well as in
// the enum.
SKYWAY_ENUM(TSurfaceShapeType, default_shape, custom_shape, parent_shape, plane, sphere, halfsphere,
            cone, cube, rhombus, cylinder, long_cylinder, short_cylinder, streamline,
            half_streamline, naca_profile, tsagib_profile, npleq_profile, npleqh_profile,
            nplec_profile, nplech_profile, parsec_profile, rosner_profile, biconvex, wedge,
            cambered_plate, vandevooren, newman, joukovsky, helmboldkeune, horten, unknown)

enum class TSurfaceBehaviourType : int32_t {
  // This value and parent_behaviour name no analysis themselves;
  // behaviourFromTSurfaceBehaviourType replaces them with a value the caller supplies.
  default_behaviour = 0,
  parent_behaviour,
  non_laminar_analysis,
  laminar_analysis
};
SKYWAY_ENUM(TSurfaceBehaviourType, default_behaviour, parent_behaviour, non_laminar_analysis,
            laminar_analysis)

// The fields shared by the surface component and the aircraft's labeled surface record.
struct GSurfaceDesc {
  std::string id;
  engine::Vector3 lastPosition{0};
  engine::Vector3 drag{0};
  engine::Vector3 lift{0};
  bool surfaceEnable = true;
  bool surfaceEnableThin = true;
  bool surfaceEnablePositive = true;
  bool surfaceEnableNegative = true;
  // The six face switches start off, unlike the four general switches above, which start on.
  bool surfaceEnableXPositive = false;
  bool surfaceEnableYPositive = false;
  bool surfaceEnableZPositive = false;
  bool surfaceEnableXNegative = false;
  bool surfaceEnableYNegative = false;
  bool surfaceEnableZNegative = false;
  // With default_shape a face takes the default_value passed to the coefficient lookup until a
  // shape is set.
  TSurfaceShapeType shapeXPositive = TSurfaceShapeType::default_shape;
  std::string shapeXPositiveParameter;
  TSurfaceShapeType shapeYPositive = TSurfaceShapeType::default_shape;
  std::string shapeYPositiveParameter;
  TSurfaceShapeType shapeZPositive = TSurfaceShapeType::default_shape;
  std::string shapeZPositiveParameter;
  TSurfaceShapeType shapeXNegative = TSurfaceShapeType::default_shape;
  std::string shapeXNegativeParameter;
  TSurfaceShapeType shapeYNegative = TSurfaceShapeType::default_shape;
  std::string shapeYNegativeParameter;
  TSurfaceShapeType shapeZNegative = TSurfaceShapeType::default_shape;
  std::string shapeZNegativeParameter;
  // Behaviours start by deferring to the parent, whereas shapes start at the default, so the
  // parent's value matters even for a face nobody has configured.
  TSurfaceBehaviourType behaviourXPositive = TSurfaceBehaviourType::parent_behaviour;
  TSurfaceBehaviourType behaviourYPositive = TSurfaceBehaviourType::parent_behaviour;
  TSurfaceBehaviourType behaviourZPositive = TSurfaceBehaviourType::parent_behaviour;
  TSurfaceBehaviourType behaviourXNegative = TSurfaceBehaviourType::parent_behaviour;
  TSurfaceBehaviourType behaviourYNegative = TSurfaceBehaviourType::parent_behaviour;
  TSurfaceBehaviourType behaviourZNegative = TSurfaceBehaviourType::parent_behaviour;
  float cachedXScale = 1, cachedYScale = 1, cachedZScale = 1;
  float cachedXSurface = 1, cachedYSurface = 1, cachedZSurface = 1;
  // Drag is kept for force and flow along the same axis, one value per flow direction, which makes
  // six.
  float coefficientXDragWhenXPositiveFlow = 1;
  float coefficientYDragWhenYPositiveFlow = 1;
  float coefficientZDragWhenZPositiveFlow = 1;
  float coefficientXDragWhenXNegativeFlow = 1;
  float coefficientYDragWhenYNegativeFlow = 1;
  float coefficientZDragWhenZNegativeFlow = 1;
  // Lift is kept only for a flow along one of the other two axes, in either direction: four values
  // for each force axis, twelve in all.
  float coefficientXLiftWhenYPositiveFlow = 0;
  float coefficientXLiftWhenYNegativeFlow = 0;
  float coefficientXLiftWhenZPositiveFlow = 0;
  float coefficientXLiftWhenZNegativeFlow = 0;
  float coefficientYLiftWhenXPositiveFlow = 0;
  float coefficientYLiftWhenXNegativeFlow = 0;
  float coefficientYLiftWhenZPositiveFlow = 0;
  // The only lift coefficient that does not start at 0, so an unconfigured surface has lift just
  // along Y, for flow along negative Z.
  float coefficientYLiftWhenZNegativeFlow = 0.1f;
  float coefficientZLiftWhenXPositiveFlow = 0;
  float coefficientZLiftWhenXNegativeFlow = 0;
  float coefficientZLiftWhenYPositiveFlow = 0;
  float coefficientZLiftWhenYNegativeFlow = 0;
  engine::Ref<engine::LineRenderer> lineStrip;
  float propWashFactor = 1;
  float coefficientExponent = 2;
  bool surfaceDebug = false;
  // Working state of the step (not saved): the forces as applied: the braking force (drag, with
  // the part of the lift that brakes) scaled so that it reverses no flow, and the rest of the
  // lift, across the flow.
  engine::Vector3 appliedBrake{0};
  engine::Vector3 appliedLift{0};

  // The component lists surfaceDebug right after the behaviours; the record lists it last.
  void describeSurface(engine::Fields& f, bool componentOrder);
};

class GSurface : public engine::Component, public GSurfaceDesc {
 public:
  // Drag, horizontal lift and vertical lift of each shape; -1 where the caller's default applies.
  static constexpr int kShapeCount = 31;
  // Rows that an initializer leaves out are filled with 0, not -1. A shape without its row would
  // therefore yield a coefficient of 0 instead of falling back to the caller's default.
  static const float kShapeTable[kShapeCount][3];

  using TSurfaceShapeType = game::TSurfaceShapeType;
  using TSurfaceBehaviourType = game::TSurfaceBehaviourType;

  void describe(engine::Fields& f) override { describeSurface(f, true); }

  // Coefficient lookups by shape; the parameter texts are carried along but not used.
  static float dragFromTSurfaceShapeTypeV(TSurfaceShapeType shape,
                                          const std::string& shape_parameter,
                                          TSurfaceShapeType parent_shape,
                                          const std::string& parent_shape_parameter,
                                          float custom_value, float default_value);
  static float liftFromTSurfaceShapeTypeH(TSurfaceShapeType shape,
                                          const std::string& shape_parameter,
                                          TSurfaceShapeType parent_shape,
                                          const std::string& parent_shape_parameter,
                                          float custom_value, float default_value);
  static float liftFromTSurfaceShapeTypeV(TSurfaceShapeType shape,
                                          const std::string& shape_parameter,
                                          TSurfaceShapeType parent_shape,
                                          const std::string& parent_shape_parameter,
                                          float custom_value, float default_value);
  // The same lookups by column (0 drag, 1 horizontal lift, 2 vertical lift), inline for the
  // per-step path.
  static float shapeCoefficient(TSurfaceShapeType shape, TSurfaceShapeType parent_shape, int column,
                                float custom_value, float default_value) {
    int s = static_cast<int>(shape);
    // Only one level of parent is followed. With shape parent_shape and parent_shape cube, s
    // becomes 7 and column 0 gives 1.05.
    if (s == static_cast<int>(TSurfaceShapeType::parent_shape)) {
      const int p = static_cast<int>(parent_shape);
      // A parent that defers to its own parent cannot be resolved here, so it becomes unknown,
      // whose row of -1 leads to default_value.
      s = p == s ? static_cast<int>(TSurfaceShapeType::unknown) : p;
    }
    // Tested after the parent step, so a parent with custom_shape also yields custom_value.
    if (s == static_cast<int>(TSurfaceShapeType::custom_shape)) return custom_value;
    // Guards the table against integers that match no enumerator. The column is not checked and
    // has to be 0, 1 or 2.
    if (s < 0 || s >= kShapeCount) return default_value;
    const float v = kShapeTable[s][column];
    // Only a negative entry defers; 0 is a real coefficient and is returned.
    return v < 0 ? default_value : v;
  }
  static TSurfaceBehaviourType behaviourFromTSurfaceBehaviourType(
      TSurfaceBehaviourType behaviour, TSurfaceBehaviourType parent_behaviour,
      TSurfaceBehaviourType default_behaviour);
  static bool laminarFromTSurfaceBehaviourType(TSurfaceBehaviourType behaviour);
  // endPosition is purely an output: it is written on every call, whether or not a word is found.
  static TSurfaceShapeType shapeTypeFromParameterReturnEndPosition(const std::string& parameter,
                                                                   TSurfaceShapeType previous_shape,
                                                                   int& endPosition);
  static TSurfaceShapeType shapeTypeFromParameter(const std::string& parameter,
                                                  TSurfaceShapeType previous_shape);
  static TSurfaceShapeType toTSurfaceShapeType(const std::string& s);
  static std::string fromTSurfaceShapeType(TSurfaceShapeType s);
};

}  // namespace game
