/*
 * Declares the aircraft component: its settings, its live flight state and the operations that
 * turn control input into forces on a rigid body. start() assembles the element tables, and
 * fixedUpdate() does flight work only once that is done and a body is found. The processing
 * methods take few arguments and pass results to one another through member fields, so their order
 * within a step matters. Pause flags are shared by all aircraft of an engine, while the
 * just-placed flag belongs to one aircraft. Each placeAt() overload ends in a single one, which
 * sets that flag so the next step restarts the velocity history.
 */
#pragma once
// The root of every flying machine. Once before the first frame it assembles its element tables
// from the child objects (element components or kind tokens and parameters in object names);
// every physics step it runs input, drives, surfaces, pivots, gauges and trails in that order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/visual/LineRenderer.h"
#include "game/flight/ForceLimiter.h"
#include "game/flight/GDrive.h"
#include "game/flight/GKey.h"
#include "game/flight/GPivot.h"
#include "game/flight/GSurface.h"
#include "game/flight/GTrail.h"
#include "game/flight/NameParameters.h"

namespace engine {
// Only pointers, references and engine::Ref of these two types appear below, so a declaration is
// enough and users of this header do not depend on the full audio and physics headers.
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace game {

namespace gaircraft {
// Numbered in order from 0, so mix is 8 and inv_mix_exp is 11. A new value put in the middle
// shifts all those after it; adding at the end keeps the existing numbers.
enum class TAxisSource : int32_t {
  none = 0,
  keys,
  keys_exp,
  axis,
  inv_axis,
  axis_exp,
  inv_axis_exp,
  user,
  mix,
  mix_exp,
  inv_mix,
  inv_mix_exp
};
// The macro repeats the enumerators by hand. A value added to the enum has to be added here too,
// as with the other enums below.
SKYWAY_ENUM(TAxisSource, none, keys, keys_exp, axis, inv_axis, axis_exp, inv_axis_exp, user, mix,
            mix_exp, inv_mix, inv_mix_exp)
enum class TSensivityChannel : int32_t { none = 0, elevator, ailerons, rudder };
// Covers only the three steering axes. The throttle has no channel, which matches its lack of a
// per-axis sensitivity field.
SKYWAY_ENUM(TSensivityChannel, none, elevator, ailerons, rudder)
enum class TSurfaceMethod : int32_t {
  bodyPointVelocity = 0,
  bodyPointVelocityWithPropwash,
  deltaFiltered,
  deltaFilteredWithPropwash
};
SKYWAY_ENUM(TSurfaceMethod, bodyPointVelocity, bodyPointVelocityWithPropwash, deltaFiltered,
            deltaFilteredWithPropwash)
enum class TGroundEffectType : int32_t {
  none = 0,
  airplane,
  airplanesoft,
  airplanesoft2,
  helicopter,
  helicoptersoft,
  hovercraft
};
SKYWAY_ENUM(TGroundEffectType, none, airplane, airplanesoft, airplanesoft2, helicopter,
            helicoptersoft, hovercraft)
enum class TCrashType : int32_t { none = 0, airplane, helicopter };
// none switches crash detection off. The other two are detected alike and differ afterwards:
// fixedUpdate() stops the forces of a crashed helicopter and keeps those of a crashed airplane.
SKYWAY_ENUM(TCrashType, none, airplane, helicopter)
}  // namespace gaircraft

// Looks for its Rigidbody through getComponent(), so the body belongs with this component.
// Settings and working state are public fields that other code may change between steps;
// ProcessKinetics(), for one, checks whether its tensor was replaced from outside.
class GAircraft : public engine::Component {
 public:
  using TAxisSource = gaircraft::TAxisSource;
  using TSensivityChannel = gaircraft::TSensivityChannel;
  using TSurfaceMethod = gaircraft::TSurfaceMethod;
  using TGroundEffectType = gaircraft::TGroundEffectType;
  using TCrashType = gaircraft::TCrashType;

  // ---- Records created for children rigged by name.
  struct LabeledSurfaceDesc : GSurfaceDesc {
    // The record lives in the aircraft and not on the child it describes, so it needs this link
    // back to the child. The other labeled records carry the same link.
    engine::Ref<engine::GameObject> sceneObject;
    void describe(engine::Fields& f) {
      f("sceneObject", sceneObject);
      describeSurface(f, false);
    }
  };
  struct LabeledSurfacePivotDesc : GPivotDesc {
    engine::Ref<engine::GameObject> sceneObject;
    void describe(engine::Fields& f) {
      f("sceneObject", sceneObject);
      describePivot(f);
    }
  };
  // Unlike the other labeled records this one has no base description and no matching component
  // table: these children can be rigged by name only.
  struct LabeledSurfaceMiscDesc {
    engine::Ref<engine::GameObject> sceneObject;
    bool lospeed = false;
    bool hispeed = false;
    bool cameraPosition = false;
    bool cameraCanRotate = true;
    std::string pivotId;
    float rpmThreshold = 360;
    // Left out of describe() because it can be found again from pivotId.
    PivotSlot rpmSlot;  // the registry place of pivotId + ".rpm" (working state)
    void describe(engine::Fields& f) {
      f("sceneObject", sceneObject)("lospeed", lospeed)("hispeed", hispeed)(
          "cameraPosition", cameraPosition)("cameraCanRotate", cameraCanRotate)("pivotId", pivotId)(
          "rpmThreshold", rpmThreshold);
    }
  };
  struct LabeledSurfaceDriveDesc : GDriveDesc {
    // Exists to pass true to the base constructor, which the other labeled records do not need.
    LabeledSurfaceDriveDesc() : GDriveDesc(true) {}
    engine::Ref<engine::GameObject> sceneObject;
    void describe(engine::Fields& f) {
      f("sceneObject", sceneObject);
      describeDrive(f, true);
    }
  };
  struct LabeledSurfaceTrailDesc : GTrailDesc {
    engine::Ref<engine::GameObject> sceneObject;
    void describe(engine::Fields& f) {
      f("sceneObject", sceneObject);
      describeTrail(f, false);
    }
  };
  struct VibratorSubvibratorDesc {
    float totalTime = 0, remainingTime = 0, frequency = 0, amplitude = 0;
    void describe(engine::Fields& f) {
      f("totalTime", totalTime)("remainingTime", remainingTime)("frequency", frequency)("amplitude",
                                                                                        amplitude);
    }
  };
  struct VibratorDesc {
    float maxTime = 15;
    float minFrequency = 0.15f;
    float maxFrequency = 750;
    float expFrequency = 2.5f;
    float maxAmplitude = 1;
    float amplitudeToFrequencyRatio = 0.15f;
    float saturationAt = 0.5f;
    // The count and the vector are separate: setting the count does not resize the vector, and a
    // new record starts with 0 and an empty list.
    int subvibratorsCount = 0;
    std::vector<VibratorSubvibratorDesc> subvibrators;
    void describe(engine::Fields& f) {
      f("maxTime", maxTime)("minFrequency", minFrequency)("maxFrequency", maxFrequency)(
          "expFrequency", expFrequency)("maxAmplitude", maxAmplitude)(
          "amplitudeToFrequencyRatio", amplitudeToFrequencyRatio)("saturationAt", saturationAt)(
          "subvibratorsCount", subvibratorsCount)("subvibrators", subvibrators);
    }
  };

  // ---- Flags of the on-screen flight buttons.
  bool wPressed = false, sPressed = false, aPressed = false, dPressed = false;
  bool startPressed = false;

  // ---- Program-wide values, one set per engine.
  static engine::EngineLocal<engine::Ref<GAircraft>> singleton;
  // Skips the flight step but leaves the body to the physics engine, so a moving aircraft carries
  // on without its aerodynamic forces or drives.
  static engine::EngineLocal<bool> isSimulationPaused;
  // Goes further than the simulation pause: checkPausedStatus() also makes the body kinematic,
  // which holds it where it is until the flag is cleared.
  static engine::EngineLocal<bool> isPhysicsPaused;
  // The just-placed state of this aircraft: its velocity history restarts. Each aircraft has its
  // own, so placing one never blanks the flow of the others.
  bool GAircraftDropPointVelocity = false;

  // ---- Assembly.
  static constexpr int surfaces_maxcount = 100;
  // Component tables and labeled tables have limits of their own, so surfaces, for example, have
  // 100 + 100 places in all.
  static constexpr int labeled_surfaces_maxcount = 100;
  static constexpr int surfacepivots_maxcount = 100;
  static constexpr int labeled_surfacepivots_maxcount = 100;
  static constexpr int labeled_surfacemisc_maxcount = 100;
  static constexpr int surfacedrives_maxcount = 100;
  static constexpr int labeled_surfacedrives_maxcount = 100;
  static constexpr int surfacetrails_maxcount = 100;
  static constexpr int labeled_surfacetrails_maxcount = 100;
  static constexpr int surfacetrails_points = 300;
  static constexpr int surfacetrails_interval_maxcount = 3;

  // References to components that belong to child objects. The aircraft does not own them, and a
  // child may be destroyed while its entry is still in the table.
  std::vector<engine::Ref<GSurface>> surfaces;
  // Kept beside the vector, which does not update it. Code that adds or removes entries has to
  // change both, and the same goes for the other counts below.
  int surfaces_count = 0;
  // Owned by the aircraft. Each record has its own allocation, so a pointer to it stays valid when
  // the vector grows; the surface methods take such plain pointers.
  std::vector<std::unique_ptr<LabeledSurfaceDesc>> labeled_surfaces;
  int labeled_surfaces_count = 0;
  std::vector<engine::Ref<GPivot>> surfacepivots;
  int surfacepivots_count = 0;
  std::vector<std::unique_ptr<LabeledSurfacePivotDesc>> labeled_surfacepivots;
  int labeled_surfacepivots_count = 0;
  std::vector<std::unique_ptr<LabeledSurfaceMiscDesc>> labeled_surfacemisc;
  int labeled_surfacemisc_count = 0;
  std::vector<engine::Ref<GDrive>> surfacedrives;
  int surfacedrives_count = 0;
  std::vector<std::unique_ptr<LabeledSurfaceDriveDesc>> labeled_surfacedrives;
  int labeled_surfacedrives_count = 0;
  std::vector<engine::Ref<GTrail>> surfacetrails;
  int surfacetrails_count = 0;
  std::vector<std::unique_ptr<LabeledSurfaceTrailDesc>> labeled_surfacetrails;
  int labeled_surfacetrails_count = 0;

  bool globalDebugNodes = true;
  bool globalDebugMore = true;
  bool globalRenderPhysicSurfaces = true;
  float globalSimulationScale = 1;
  engine::Vector3 center{0};
  // The bounds start inside out, so the first point taken in by minimum and maximum replaces both
  // ends: a point at x = 2 gives 2 and 2. ProcessKinetics() uses the differences, max less min, as
  // the size of the aircraft.
  float body_min_x = 1e9f, body_max_x = -1e9f, body_min_y = 1e9f, body_max_y = -1e9f;
  float body_min_z = 1e9f, body_max_z = -1e9f;
  engine::Vector3 body_center{0};
  float body_radius = 0;
  // Each pair of points lies half a unit to either side of the centre, so it spans exactly 1 along
  // its axis before any scaling.
  engine::Vector3 calcXScale_xp{0.5f, 0, 0}, calcXScale_xn{-0.5f, 0, 0};
  engine::Vector3 calcYScale_yp{0, 0.5f, 0}, calcYScale_yn{0, -0.5f, 0};
  engine::Vector3 calcZScale_zp{0, 0, 0.5f}, calcZScale_zn{0, 0, -0.5f};
  std::string tmp_lineStrip_material;
  std::string inputThrottleNitroSoundObjectName = "sound_nitro";
  // May be empty. fixedUpdate() tests it each time before it sets the volume, so an aircraft
  // without this sound needs no special setup.
  engine::Ref<engine::AudioSource> inputThrottleNitroSoundSource;

  // ---- Surfaces.
  float height = 0;
  float globalDragMultiplier = 10, globalLiftMultiplier = 10;
  TSurfaceBehaviourType globalDefaultBehaviour = TSurfaceBehaviourType::default_behaviour;
  bool globalAnalysisLaminarEnabled = true;
  float globalAnalysisLaminarStallMultiplier = 1, globalAnalysisLaminarStallExponent = 1.65f;
  TSurfaceShapeType globalShapeDefaultSurface = TSurfaceShapeType::plane;
  std::string globalShapeDefaultSurfaceParameter;
  // These are in degrees, while SurfaceStep holds its angles in radians: 15 is about 0.262, 35
  // about 0.611 and 33 about 0.576.
  float globalDefaultLaminarLimitAngle = 15, globalDefaultTurbulentLimitAngle = 35;
  float globalDefaultStallLimitAngle = 33;
  bool globalRenderForceVectors = true;
  bool globalApplyForceVectors = true;
  float airdensity = 0, kdrag = 0, klift = 0;
  // Starts at a distance far beyond any real height, so the ground counts as out of reach until a
  // measurement replaces it.
  float distanceToGround = 1e9f, yPositionOfGround = 0;
  engine::Vector3 neg_windspeed{0};
  TSurfaceMethod kineticsSurfaceMethod = TSurfaceMethod::deltaFilteredWithPropwash;
  float kineticsSurfaceDeltaFilter = 0;
  float kineticsPropwash_internal = 0, kineticsPropwashLimit = 0.25f;
  float kineticsPropwashMultiplier = 1.05f;
  bool kineticsFiltersEnabled = true;
  float kineticsDragFilter = 1, kineticsLiftFilter = 1;
  float kineticsDragForceByMassUnitLimit = 1000000, kineticsLiftForceByMassUnitLimit = 1000000;
  TGroundEffectType kineticsGroundEffect = TGroundEffectType::none;
  float kineticsGroundEffectForce = 0;
  int kineticsGroundEffectLayermask = -24;
  float kineticsGroundEffectProbeMinDistance = 0.01f, kineticsGroundEffectProbeMaxDistance = 20;
  float kineticsGroundEffectMaxValue = 10, kineticsGroundEffectCoeficient = 0.01f;
  float kineticsGroundEffectCoeficientDistance = 10;
  float stall = 0, stalled_surfaces = 0, laminar_surfaces = 0, analysis_surfaces = 0;
  float total_surfaces = 0;
  float total_effect_add = 0, total_effect_ctr = 0, floor_effect_add = 0, floor_effect_ctr = 0;
  float max_magnitude = 1, max_magnitude_now = 0;
  engine::Color kColorStall{1, 1, 0.6f, 0.25f}, kColorRed{0.9f, 0.2f, 0.2f, 0.25f};
  engine::Color kColorGreen{0.2f, 0.9f, 0.2f, 0.25f}, kColorBlue{0.2f, 0.2f, 0.9f, 0.25f};
  // Per-element working state.
  engine::Vector3 tmp_v{0};
  float tmp_x = 0, tmp_y = 0, tmp_z = 0;
  float tmp_propWashFactor = 1, tmp_coefficientExponent = 2;
  engine::Vector3 lift{0}, drag{0};
  std::string ProcessLiftnDragOfElement_kname;
  float ProcessLiftnDragOfElement_klift = 1;
  float ProcessLiftnDragOfElement_turbulencex = 0, ProcessLiftnDragOfElement_turbulencey = 0;
  float ProcessLiftnDragOfElement_turbulencez = 0;
  float ProcessLiftnDragOfElement_kturbulencex = 1, ProcessLiftnDragOfElement_kturbulencey = 1;
  float ProcessLiftnDragOfElement_kturbulencez = 1;

  // ---- Drives.
  float total_engine_force = 0;
  float prop_v = 0, prop_vn = 0, prop_vnd = 0, prop_s = 0, prop_o = 0, prop_a = 0;
  float prop_a_l = 0, prop_a_r = 0, prop_a_b = 0;
  float tmp_xz = 0;
  float engine_force_common_filtered = 0, engine_force_pitch_filtered = 0;
  float engine_force_roll_filtered = 0, engine_force_yaw_filtered = 0;
  float engine_force_dumper_filtered = 0;
  float overspeed_tmp_z_filtered = 0, overspeed_tmp_z_filter = 0.45f;

  // ---- Input.
  float inputTrimStep = 0.05f, inputTrimMax = 0.5f, inputTrimMin = -0.5f;
  // With a trim step of 0.05 and limits of 0.5 either way, full trim lies ten steps from the
  // centre.
  GKey inputTrimKey = GKey::LeftShift;
  // From the maximum of 1 down to the minimum of 0.05 takes 19 steps of 0.05. The minimum is above
  // zero, so lowering the sensitivity to its limit does not cut the controls off.
  float inputSensivity = 1, inputSensivityStep = 0.05f, inputSensivityMin = 0.05f;
  float inputSensivityMax = 1;
  GKey inputSensivityKeyForIncrement = GKey::KeypadPlus;
  GKey inputSensivityKeyForDecrement = GKey::KeypadMinus;
  float inputSensivityCoefficientSpeed = 1.000002f;
  float inputSensivityCoefficientSpeedLimit = 0.25f;

  // The three steering axes rest at 0.5, the middle of a range from 0 to 1, while throttle, flaps
  // and brakes rest at 0. Resetting a steering axis to 0 would therefore mean full deflection, not
  // neutral.
  float inputElevator_internal = 0.5f, inputElevator_output = 0.5f;
  TAxisSource inputElevatorSource = TAxisSource::inv_axis;
  float inputElevatorSourceExpK = 1.25f;
  std::string inputElevatorSourceAxis = "Vertical";
  GKey inputElevatorKeyForIncrement = GKey::S, inputElevatorKeyForDecrement = GKey::W;
  float inputElevatorKeySmoothFilter = 0.05f, inputElevatorGlobalSmoothFilter = 1;
  float inputElevatorTrim = 0, inputElevatorSensivityCoefficientSpeed = 1;

  float inputAilerons_internal = 0.5f, inputAilerons_output = 0.5f;
  TAxisSource inputAileronsSource = TAxisSource::axis;
  float inputAileronsSourceExpK = 1.25f;
  std::string inputAileronsSourceAxis = "Horizontal";
  GKey inputAileronsKeyForIncrement = GKey::D, inputAileronsKeyForDecrement = GKey::A;
  float inputAileronsKeySmoothFilter = 0.05f, inputAileronsGlobalSmoothFilter = 1;
  float inputAileronsTrim = 0, inputAileronsSensivityCoefficientSpeed = 1;

  float inputRudder_internal = 0.5f, inputRudder_output = 0.5f;
  TAxisSource inputRudderSource = TAxisSource::keys;
  float inputRudderSourceExpK = 1.25f;
  std::string inputRudderSourceAxis = "Write here the Rudder Axisname";
  GKey inputRudderKeyForIncrement = GKey::E, inputRudderKeyForDecrement = GKey::Q;
  float inputRudderKeySmoothFilter = 0.05f, inputRudderGlobalSmoothFilter = 1;
  float inputRudderTrim = 0, inputRudderSensivityCoefficientSpeed = 1;

  // The throttle has one more stage than the other inputs. placeAt() writes both internal values
  // so they agree, and leaves the output alone.
  float inputThrottle_internal2 = 0, inputThrottle_internal = 0, inputThrottle_output = 0;
  TAxisSource inputThrottleSource = TAxisSource::keys;
  std::string inputThrottleSourceAxis = "Write here the Throttle Axisname";
  float inputThrottleAfterburnerMultiplier = 2;
  TAxisSource inputThrottleAfterburnerSource = TAxisSource::keys;
  std::string inputThrottleAfterburnerSourceAxis = "Write here Throttle Afterburner Axisname";
  float inputThrottleReverseMultiplier = -1;
  TAxisSource inputThrottleReverseSource = TAxisSource::keys;
  std::string inputThrottleReverseSourceAxis = "Write here Throttle Reverse Axisname";
  float inputThrottleNitroMultiplier = 3;
  TAxisSource inputThrottleNitroSource = TAxisSource::keys;
  std::string inputThrottleNitroSourceAxis = "Write here Throttle Nitro Axisname";
  float inputThrottleNitroTime = 5, inputThrottleNitroFilter = 0.1f;
  int inputThrottleNitroInitialCount = 5, inputThrottleNitroCount = 5;
  // At 0.01 a step, one hundred steps cover the range from 0 to 1.
  float inputThrottleSourceExpK = 1.25f, inputThrottleIncrementDecrementStep = 0.01f;
  GKey inputThrottleKeyForIncrement = GKey::R, inputThrottleKeyForDecrement = GKey::T;
  // The digit row reads 10 to 100 percent from left to right. Alpha0 sits after Alpha9 and so
  // means full throttle, which is why zero throttle needs a key outside the row.
  GKey inputThrottleKeyFor0p = GKey::Delete, inputThrottleKeyFor10p = GKey::Alpha1;
  GKey inputThrottleKeyFor20p = GKey::Alpha2, inputThrottleKeyFor30p = GKey::Alpha3;
  GKey inputThrottleKeyFor40p = GKey::Alpha4, inputThrottleKeyFor50p = GKey::Alpha5;
  GKey inputThrottleKeyFor60p = GKey::Alpha6, inputThrottleKeyFor70p = GKey::Alpha7;
  GKey inputThrottleKeyFor80p = GKey::Alpha8, inputThrottleKeyFor90p = GKey::Alpha9;
  GKey inputThrottleKeyFor100p = GKey::Alpha0;
  GKey inputThrottleKeyForAfterburner = GKey::Space;
  GKey inputThrottleKeyForReverse = GKey::LeftControl;
  GKey inputThrottleKeyForNitro = GKey::Tab;
  float inputThrottleKeySmoothFilter = 0.05f, inputThrottleGlobalSmoothFilter = 1;
  float kThrottle_aft = 0, kThrottle_rev = 0, kThrottle_ntr = 0;
  // A multiplier of 1 means no nitro. fixedUpdate() takes 1 off it to get the sound volume, so a
  // resting value other than 1 would be heard.
  float kThrottle_ntr_multiplier = 1, kThrottle_ntr_time = 0;

  // The gear starts at 1 with its flag on, whereas the flaps start at 0 with their flag off.
  float inputGears_internal = 1;
  bool inputGears_internal_enabled = true;
  float inputGears_output = 1;
  TAxisSource inputGearsSource = TAxisSource::keys;
  std::string inputGearsSourceAxis = "Write here the Gears Axisname";
  float inputGearsSourceExpK = 1.25f;
  GKey inputGearsKeyForToggle = GKey::G;
  float inputGearsKeySmoothFilter = 0.01f, inputGearsGlobalSmoothFilter = 1;

  float inputFlaps_internal = 0;
  bool inputFlaps_internal_enabled = false;
  float inputFlaps_output = 0;
  TAxisSource inputFlapsSource = TAxisSource::keys;
  std::string inputFlapsSourceAxis = "Write here the Flaps Axisname";
  float inputFlapsSourceExpK = 1.25f;
  GKey inputFlapsKeyForToggle = GKey::F;
  float inputFlapsKeySmoothFilter = 0.05f, inputFlapsGlobalSmoothFilter = 1;

  // There is no enabled flag here, unlike gears, flaps and trails, so the brakes have no on/off
  // state to remember between key presses.
  float inputBrakes_internal = 0, inputBrakes_output = 0;
  TAxisSource inputBrakesSource = TAxisSource::keys;
  std::string inputBrakesSourceAxis = "Write here the Brakes Axisname";
  float inputBrakesSourceExpK = 1.25f;
  GKey inputBrakesKeyForIncrement = GKey::B;
  float inputBrakesKeySmoothFilter = 0.05f, inputBrakesGlobalSmoothFilter = 1;

  float inputTrails_internal = 0;
  bool inputTrails_internal_enabled = true;
  float inputTrails_output = 0;
  TAxisSource inputTrailsSource = TAxisSource::keys;
  std::string inputTrailsSourceAxis = "Write here the Trails Axisname";
  float inputTrailsSourceExpK = 1.25f;
  GKey inputTrailsKeyForToggle = GKey::Z;
  float inputTrailsKeySmoothFilter = 0.05f, inputTrailsGlobalSmoothFilter = 1;

  // ---- Wind and vibration.
  engine::Vector3 vibrationDirection{0, 0, 1};
  float vibrationAmplitudePeak = 0, vibrationAmplitude = 0, vibrationDuration = 1;
  float vibrationTime = 0, vibrationFrequency = 1, vibrationLastTime = 0;
  // Empty until a generator is made; uniform() draws from it, so the vibrators do not disturb any
  // other random sequence.
  std::unique_ptr<engine::Random> vibratorsRnd;
  float vibratorsRndValidFor = 0;
  std::vector<std::unique_ptr<VibratorDesc>> vibrators;
  // Only vibrators 0 to 3 have a subvibrator count of their own, next to one default count. With
  // every count at 3, sixteen vibrators come to 48 subvibrators.
  int vibratorCount = 16;
  int vibratorDefault_subvibratorCount = 3;
  int vibrator0_subvibratorCount = 3, vibrator1_subvibratorCount = 3;
  int vibrator2_subvibratorCount = 3, vibrator3_subvibratorCount = 3;

  // ---- Step, pause, placement.
  engine::Vector3 bodyVelocity{0}, bodyVelocity_lastValue{0};
  // Four values work together: the original is the unscaled base, tmp the latest result, lastValue
  // what ProcessKinetics() last wrote, and kineticsInertiaTensor the public one. A difference
  // between the last two tells that other code has set a new tensor.
  engine::Vector3 kineticsInertiaTensor_original{0}, kineticsInertiaTensor_tmp{0};
  engine::Vector3 kineticsInertiaTensor_lastValue{0}, kineticsInertiaTensor{0};
  // The scale multiplies an axis of the tensor directly. The redistribution factors are squared
  // and act on the extents, so a 2 on z makes the z part count four times in the x and y inertia
  // and leaves the z inertia as it was.
  engine::Vector3 kineticsInertiaTensorScale{1, 1, 1}, kineticsMassRedistribution{1, 1, 1};
  float tmp_x2 = 1, tmp_y2 = 1, tmp_z2 = 1;
  // True only while this aircraft's body is frozen by checkPausedStatus(). Changing it elsewhere
  // would leave the body kinematic after the pause or release it too early.
  bool wasPaused = false;
  // The number of unpaused steps left for settling. Zero or less ends the settling in the first
  // step.
  int simulationFirstFrames = 100;
  // Goes from false to true once and is not set back by placeAt(), so a later placement does not
  // repeat the settling.
  bool simulationFirstFrames_complete = false;
  bool simulationForcesActive = false;
  // A moment on the real-time clock, in seconds since startup, not a duration.
  float ignoreCrashUntil = 0;
  // Set by ProcessCrash() and left alone by placeAt(), so moving a crashed aircraft does not
  // repair it; code that wants it to fly again has to clear this flag as well.
  bool isCrashed = false;
  TCrashType crashType = TCrashType::airplane;
  float crashAccelerationFlippedThreshold = 0.02f;
  float crashAcceleration1Threshold = 9.5f, crashAcceleration1HoldTime = 1;
  // As a velocity change in one step, 40 units/s is about 144 km/h. It feeds only the second hold
  // counter; the crash itself is decided by the first threshold.
  float crashAcceleration2Threshold = 40, crashAcceleration2HoldTime = 0.1f;
  float crashAcceleration1HoldTime_count = 0, crashAcceleration2HoldTime_count = 0;

  // ---- Gauges.
  float speed = 0, speed_filter = 0.05f;
  engine::Vector3 speed_lastPosition{0};
  float gaugesShaft_output = 0;
  float gaugesAltimeter_output = 0;
  bool gaugesAltimeterGenerate = true;
  float gaugesVario_output = 0, gaugesVario_lastValue = 0;
  bool gaugesVarioGenerate = true;
  float gaugesRpm_output = 0, gaugesRpm_lastValue = 0;
  bool gaugesRpmGenerate = true;
  float gaugesAirspeed_output = 0;
  bool gaugesAirspeedGenerate = true;
  float gaugesHeading_output = 0;
  bool gaugesHeadingGenerate = true;
  float gaugesGs_output = 0, gaugesHGs_output = 0;
  engine::Vector3 gaugesGs_lastValue{0};
  bool gaugesGsGenerate = true;

  // ---- Trails.
  int surfacetrails_interval_count = 0;
  engine::Vector3 addTrails_value{0};

  // ---- Component.
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void describe(engine::Fields& f) override;

  // ---- Assembly operations.
  void assemble();  // what start() does; tools call it on templates too
  // Until this is true, fixedUpdate() handles only the pause, the nitro sound and the settling
  // countdown.
  bool assembled() const { return assembled_; }
  void FindNodes(engine::GameObject& e, int r);
  void FindNodes2ndPass(engine::GameObject& e, int r);
  void SortCameras();
  bool log(const std::string& msg) const;
  float calcXScale(const engine::GameObject& obj) const;
  float calcYScale(const engine::GameObject& obj) const;
  float calcZScale(const engine::GameObject& obj) const;
  static GAircraft* findGAircraft(engine::GameObject* obj, int maxdeep);

  // Name-parameter helpers.
  static bool FindIsSet(const std::string& s, const std::string& prefix, const std::string& suffix);
  static bool FindString(const std::string& s, const std::string& prefix, const std::string& suffix,
                         std::string& value);
  static bool FindFloat(const std::string& s, const std::string& prefix, const std::string& suffix,
                        float& value);
  static bool FindBool(const std::string& s, const std::string& prefix, const std::string& suffix,
                       bool& value);
  static bool FindIsSetIgnoreCase(const std::string& s, const std::string& prefix,
                                  const std::string& suffix);
  static bool FindStringIgnoreCase(const std::string& s, const std::string& prefix,
                                   const std::string& suffix, std::string& value);
  static bool FindFloatIgnoreCase(const std::string& s, const std::string& prefix,
                                  const std::string& suffix, float& value);
  static bool FindBoolIgnoreCase(const std::string& s, const std::string& prefix,
                                 const std::string& suffix, bool& value);
  static bool ReplaceIsSetIgnoreCase(const std::string& s, const std::string& id);
  // The Replace forms return the value itself and take a fallback, so a caller cannot tell a
  // missing parameter from one equal to the fallback. The Find forms return a bool and write the
  // value through a reference, which keeps the two cases apart.
  static float ReplaceFloatIgnoreCase(const std::string& s, const std::string& id,
                                      float defaultvalue);
  static std::string ReplaceStringIgnoreCase(const std::string& s, const std::string& id,
                                             const std::string& defaultvalue);
  static bool ReplaceBoolIgnoreCase(const std::string& s, const std::string& id, bool defaultvalue);

  // Values in object names that were refused or corrected at assembly, for the rig checker.
  std::vector<RigValueProblem> rigProblems;

  // Token and key application for one labeled record (used by assembly and the rig checker).
  void applySurfaceKeys(const std::string& name, LabeledSurfaceDesc& d);
  void applyPivotKeys(const std::string& name, LabeledSurfacePivotDesc& d);
  void applyDriveKeys(const std::string& name, LabeledSurfaceDriveDesc& d);
  void applyTrailKeys(const std::string& name, LabeledSurfaceTrailDesc& d);

  // ---- Per-step work.
  bool checkPausedStatus();
  // Has to run before ProcessKinetics() for the scaling to have any effect. Without it the base
  // tensor is zero, the result is zero too, and the positive test there keeps the body's own
  // tensor in place.
  void StartKinetics();
  void ProcessKinetics();
  void ProcessInput();
  float ProcessInputAxisPow(float input, float pow) const;
  float ProcessInputSensivity(float input, TSensivityChannel channel) const;
  void ProcessDrives();
  // Also called straight from placeAt(), outside a physics step, so it must not count on values
  // that only a running step prepares.
  void SetDrives(float engine_throttle);
  void ProcessLiftnDrag();
  // A surface comes either as a component or as a record rigged by name, so the surface methods
  // accept a pointer for each form.
  void ProcessLiftnDragOfElement(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc);
  void ProcessLiftnDragOfElement2ndPass(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc);
  // Splits this step's surface forces into braking and lift and scales the braking so that,
  // together, it reverses no element's flow.
  void limitDrag();
  void ProcessPivots();
  void ProcessTrails();
  void ProcessCrash();
  bool addTrails(const engine::Vector3& delta);
  void ignore_check_simulation_broken();

  // ---- Wind and vibration.
  bool vibrationSet(const engine::Vector3& direction, float amplitude, float duration,
                    float frequency);
  // Step code should go through shake() instead, which calls this once per step and hands every
  // element the same value.
  engine::Vector3 vibrationGet();
  float vibration(int vibratorid, float deltaTime);
  float vibration(int vibratorid);
  float uniform();  // from the vibrators' generator, in [0, 1)

  // ---- Placement.
  bool placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles, bool applySpeed,
               float newSpeed, bool applyThrottle, float startThrottle);
  bool placeAt(const engine::GameObject& reference, bool applySpeed, float newSpeed,
               bool applyThrottle, float startThrottle);
  bool placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles, bool applySpeed,
               float newSpeed);
  bool placeAt(const engine::GameObject& reference, bool applySpeed, float newSpeed);
  bool placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles, bool applySpeed,
               float newSpeed, bool applyThrottle);
  bool placeAt(const engine::GameObject& reference, bool applySpeed, float newSpeed,
               bool applyThrottle);
  // The argument types choose the overload: bool, float, bool gives a speed and sets the throttle
  // to 0, while bool, bool, float gives a throttle and sets the speed to 0.
  bool placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles, bool applySpeed,
               bool applyThrottle, float startThrottle);
  bool placeAt(const engine::GameObject& reference, bool applySpeed, bool applyThrottle,
               float startThrottle);
  // Differs from the form with applySpeed only in the third argument, float here and bool there.
  // An integer converts equally well to both, so a call such as (p, e, 30, 0.5f) is ambiguous and
  // does not compile; write 30.0f.
  bool placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles, float newSpeed,
               float startThrottle);
  bool placeAt(const engine::GameObject& reference, float newSpeed, float startThrottle);
  bool placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles, float newSpeed);
  bool placeAt(const engine::GameObject& reference, float newSpeed);
  bool placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles);
  bool placeAt(const engine::GameObject& reference);

  // May return null. The pointer is not owned, so ask again when it is needed instead of storing
  // it: each call checks that the body is still alive.
  engine::Rigidbody* body() const;

 private:
  // Only references to this type are used here, so its fields can change without touching the
  // users of this header.
  struct ElementView;
  void loadElement(ElementView& v);
  engine::Vector3 flowAt(const engine::Vector3& position, engine::Vector3& lastPos,
                         const engine::Vector3& airOffset, float propwash, float dt,
                         float& groundLift);
  // Values every surface element of a step reads, gathered once for the step.
  struct SurfaceStep {
    float scale = 1, dt = 0.02f, mass = 0;
    bool limitForces = false;         // the per-mass force limits apply
    float lam = 0, tur = 0, stl = 0;  // laminar, turbulent and stall angles, radians
    bool parentLaminar = false;       // faces that defer to the aircraft analyse the flow
  };
  void prepareSurfaceStep();
  void surfaceElement(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc);
  void sumSurfaceForce(const GSurfaceDesc& d);
  // Kept out of line so that its code does not swell the surface path that calls it for each
  // element.
  [[gnu::noinline]] void logSurfaceElement(const engine::GameObject& obj, const char* flags,
                                           float fx, float fy, float fz, float kx, float ky,
                                           float kz) const;
  struct Axes {
    engine::Vector3 right, up, forward;
  };
  // The unit axes turned by `q`: the arithmetic of rotating each axis by the quaternion, less
  // its products with zero, so the results are the same numbers.
  static Axes axesOf(const engine::Quaternion& q) {
    // Needs a unit quaternion; with any other length the axes come out stretched and skewed. A
    // quarter turn about Y has w = y = 0.7071 and x = z = 0, which gives right (0, 0, -1), up (0,
    // 1, 0) and forward (1, 0, 0).
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Keep the grouping and order of the terms. Floating-point sums depend on them, and a tidier
    // form could differ in the last bits from rotating the axes by the quaternion.
    return {{1 + (-(y * y) - z * z) * 2, (z * w + y * x) * 2, (-y * w + x * z) * 2},
            {(-z * w + y * x) * 2, 1 + (-(z * z) - x * x) * 2, (x * w + z * y) * 2},
            {(y * w + x * z) * 2, (-x * w + z * y) * 2, 1 + (-(x * x) - y * y) * 2}};
  }
  void processDrive(GDriveDesc& d, engine::GameObject& obj, bool labeled, GPivot::Registry& pivots);
  void engineSound(const LabeledSurfaceMiscDesc& m, engine::AudioSource& s, float rpm);
  void processBasicRotor(GDriveDesc& d, engine::GameObject& obj, float u, float cf, float cs);
  float axisValue(TAxisSource source, float a, float k, float keyValue, float current) const;
  void prepareTrailLine(engine::GameObject& child, GTrailDesc& t);
  void processTrail(GTrailDesc& t, engine::GameObject& obj, bool emitAllowed, bool advance,
                    const engine::Vector3& w);
  void processPivot(GPivotDesc& p, engine::GameObject& obj, GPivot::Registry& pivots);
  void setChildRenderer(engine::GameObject& child, bool on);
  static engine::Component* meshRendererOf(engine::GameObject& obj);
  // World placement of an element: direct children of the aircraft are placed from the root's
  // placement captured for this step, which spares the engine recomputing each child's matrix.
  void captureRoot();
  void placementOf(const engine::GameObject& obj, engine::Vector3& position,
                   engine::Quaternion& rotation) const;
  // Gives the directions at once, for callers that need the axes and would otherwise have to
  // derive them from the quaternion.
  void placementOf(const engine::GameObject& obj, engine::Vector3& position, Axes& axes) const;
  // World position of an element as its transform would give it: read from the root's matrix
  // captured for this step while the root has not moved since.
  engine::Vector3 worldPositionOf(const engine::GameObject& obj) const;
  engine::GameObject* findSoundObject();

  // Wind and shake at the aircraft: both advance their state on the first read of a step only,
  // so every later read in the same step gives the same values; within a step they are read
  // once and kept.
  struct StepAir {
    // Wind and shake have separate flags because a step may ask for one and not the other; a value
    // nobody asks for is not read in that step.
    bool inStep = false, windRead = false, shakeRead = false;
    engine::Vector3 wind{0}, shake{0};
  };
  StepAir stepAir_;
  engine::Vector3 windAt(const engine::Vector3& p);
  engine::Vector3 shake();
  // The labeled drives that blow wash, gathered once per step for all surfaces.
  struct WashSource {
    engine::Vector3 position, right, up, forward;
    float speed;
  };
  std::vector<WashSource> washSources_;
  struct TrailWash {
    engine::Vector3 position;
    float radius, speed;
  };
  std::vector<TrailWash> trailWash_;
  std::vector<int> washedSlots_;  // the trail slots the wash moved this step
  // Calls must come in order: begin() with the body and step length, add() for each damping force,
  // then factor() once the set is complete. The factor applies to all accepted forces alike, so
  // none can be applied before the last has been added. Being a member, it reuses its list's
  // storage from step to step.
  ForceLimiter forceLimiter_;
  // The surface forces of the step, summed about the centre of mass.
  engine::Vector3 surfaceForce_{0}, surfaceTorque_{0};
  engine::Vector3 rootPosition_{0}, rootScale_{1};
  // The scalar part comes first, so this is the identity rotation. It agrees with the unit axes,
  // forward vector and identity matrix below, which makes the root's placement consistent before
  // the first capture.
  engine::Quaternion rootRotation_{1, 0, 0, 0};
  Axes rootAxes_{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  engine::Vector3 rootForward_{0, 0, 1};
  engine::Matrix4x4 rootMatrix_{1};
  uint32_t rootVersion_ = 0;
  bool rootCaptured_ = false;
  SurfaceStep surfaceStep_;
  // Mutable so that the const body() can fill it on first use. A plain pointer does not turn null
  // when its target is destroyed, so read it through body() and not directly.
  mutable engine::Rigidbody* body_ = nullptr;
  // Tells whether the object behind body_ is still alive; body() looks the component up again when
  // it is not.
  engine::Ref<engine::Object> bodyRef_;
  // Guards the step against running on tables that are not filled yet.
  bool assembled_ = false;
  bool noBody_ = false;
  // Starts true so that the very first step is not judged even with no settling steps set: the
  // stored velocity is still zero then, and a body already moving at 60 would seem to have changed
  // speed by 60 at once.
  bool crashHistoryFresh_ = true;
  bool forceLinesShown_ = false;  // this step: force lines wanted and something draws lines
  bool hasRotor_ = false;         // a drive of type rotor: it reads the ground probe
};

}  // namespace game
