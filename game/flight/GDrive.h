/*
 * Holds the settings and running values of a drive in one plain struct, GDriveDesc, which the
 * GDrive component inherits and the aircraft's labeled record shares. The initializers below are
 * the labeled record's defaults; the constructor replaces some of them when labeled is false.
 * GDrive passes false both when it is built and when it is described, so its defaults and its
 * listed fields agree. The enums come with name lists that the static text conversions rely on.
 */
#pragma once
// An engine, propeller or rotor: turns a control input into a rotation speed and a force.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/visual/LineRenderer.h"
#include "game/flight/GPivot.h"

namespace game {

// The scoped enum keeps sin and cos from clashing with the math functions of the same names.
enum class TDriveType : int32_t {
  basic = 0,
  propeller,
  rotor,
  tailrotor,
  turbofan,
  sin,
  cos,
  rotor_basic,
  forward_rotor2,
  up_rotor2,
  right_rotor2
};
// Keep this list in step with the enum: the text conversions look names up through it before they
// try their fallbacks.
SKYWAY_ENUM(TDriveType, basic, propeller, rotor, tailrotor, turbofan, sin, cos, rotor_basic,
            forward_rotor2, up_rotor2, right_rotor2)

enum class TDrivePowerControlBy : int32_t {
  // Named this way because default is a C++ keyword; the plain word "default" still parses to it
  // through the fallback in toTDrivePowerControlBy.
  defaultvalue = 0,
  throttle,
  pivot,
  elevator,
  ailerons,
  rudder
};
SKYWAY_ENUM(TDrivePowerControlBy, defaultvalue, throttle, pivot, elevator, ailerons, rudder)

// The fields shared by the drive component and the aircraft's labeled drive record. The two
// forms differ in a few defaults; `labeled` picks the record's.
struct GDriveDesc {
  // Explicit, so that a bool cannot turn into a whole record by accident. Without an argument it
  // gives the component's tuning, so a labeled record has to ask for true.
  explicit GDriveDesc(bool labeled = false);

  engine::Vector3 lastPosition{0};
  TDriveType type = TDriveType::basic;
  float drive_rpm = 0;
  float drive_shaft = 0;
  float drive_output = 0;
  bool powered = true;
  float poweredFactor = 0;
  float poweredFactorFilter = 0.005f;
  // Starts at the value that parsing gives for an unknown word, so an absent setting and an
  // unreadable one act alike.
  TDrivePowerControlBy powerControlBy = TDrivePowerControlBy::defaultvalue;
  std::string powerControlByPivot;
  TDrivePowerControlBy powerCollectiveControlBy = TDrivePowerControlBy::defaultvalue;
  std::string powerCollectiveControlByPivot;
  TDrivePowerControlBy powerCyclicForwardControlBy = TDrivePowerControlBy::defaultvalue;
  std::string powerCyclicForwardControlByPivot;
  TDrivePowerControlBy powerCyclicSideControlBy = TDrivePowerControlBy::defaultvalue;
  std::string powerCyclicSideControlByPivot;
  float throttleIdle = 0;
  float throttleMax = 1;
  float throttleAfterburner = 1.4f;
  float throttleRpmConversionRatio = 1;
  float throttleRpmConversionFilter = 0.005f;
  float theoreticalEnginePower = 1000;
  float theoreticalTargetRpms = 700;
  float throttleBiasOffset = 0.05f;
  float throttleBiasMultiplier = 1.1f;
  float throttleForwardRearOffset = -1.1f;
  float throttleLeftRightOffset = 0;
  float yawForceMultiplier = 50000;
  // Labeled value; a component starts with 1.
  float dumperForceMultiplier = 0.875f;
  float commonFilter = 0.9f;
  float pitchFilter = 0.1f, rollFilter = 0.1f, yawFilter = 0.1f, dumperFilter = 0.1f;
  int bladeNumber = 3;
  float bladeMass = 1;
  float bladeLength = 0.5f;
  float bladeWidthMin = 0.05f;
  float bladeWidthMax = 0.15f;
  float bladeDepth = 0.05f;
  float bladeAngleYaw = 20;
  float bladeAnglePitch = 1;
  float bladeShapeCoefficient = 0.9f;
  bool bladeWashEnabled = true;
  float bladeWashSpeed = 0;
  float bladeWashRadiusNormal = 3;
  float bladeWashRadiusTangent = 20;
  float bladeWashFactor = 0.25f;
  float bladeWashSpread = 30;
  // A unit vector straight up, so the first comparison with a level rotor finds no tilt.
  engine::Vector3 rotorGyroscopicLastUp{0, 1, 0};
  float rotorGyroscopicCoefficient = 0.5f;
  float rotorCollectiveBias = 0.5f;
  float rotorCollectiveCoefficient = 1;
  float rotorCyclicForwardCoefficient = 0.5f;
  float rotorCyclicSideCoefficient = 0.5f;
  float rotorAutorotationCoefficient = 0.5f;
  engine::Vector3 basicRotorTailOffset{0, -1.2f, -12};
  float basicRotorBladeForcePoint = 0.1f;
  float basicRotorAirdensityBias = 1.201194f;
  float basicRotorAirdensityExp = 3.3f;
  float overspeedPitchFactor = 45;
  float overspeedPitchFactorExponent = 2;
  // Labeled value; a component starts with 350. The roll and yaw counterparts below are replaced
  // in the same way, with 575 and 700.
  float overspeedPitchFactorAtSpeed = 262.5f;
  float overspeedPitchFactorMin = 0.1f;
  float overspeedPitchFactorMax = 20;
  float overspeedPitchFactorOffsetSpeed = -85;
  float overspeedPitchFactorOffsetValue = -0.1f;
  float overspeedPitchFactorMultiplier = 1;
  float overspeedPitchFactorVibration = 1;
  // GAircraft::vibration returns 0 for an id outside its bank, and gives ids 0 to 3 their own
  // burst counts. Of the defaults 3, 4 and 5 used for the three axes, the last two would therefore
  // get the default count.
  int overspeedPitchFactorVibratorId = 3;
  float overspeedRollFactor = 45;
  float overspeedRollFactorExponent = 3;
  float overspeedRollFactorAtSpeed = 431.25f;
  float overspeedRollFactorMin = 0.1f;
  float overspeedRollFactorMax = 100;
  float overspeedRollFactorOffsetSpeed = -65;
  float overspeedRollFactorOffsetValue = -0.1f;
  float overspeedRollFactorMultiplier = 1;
  float overspeedRollFactorVibration = 1;
  int overspeedRollFactorVibratorId = 4;
  float overspeedYawFactor = 8000000;
  float overspeedYawFactorExponent = 100;
  float overspeedYawFactorAtSpeed = 525;
  float overspeedYawFactorMin = 1;
  float overspeedYawFactorMax = 1000000;
  float overspeedYawFactorOffsetSpeed = 0;
  float overspeedYawFactorOffsetValue = -1;
  float overspeedYawFactorMultiplier = 1;
  float overspeedYawFactorVibration = 1;
  int overspeedYawFactorVibratorId = 5;
  float climbReductionWithSpeed = 0.15f;
  float climbReductionWithSpeedAtSpeed = 50;
  float climbReductionWithVerticalSpeed = 0.1f;
  float climbReductionWithVerticalSpeedAtSpeed = 5.5f;
  // Labeled record only (the component does not describe them).
  float pitchReductionWithRollSpeed = 0.1f;
  float pitchReductionWithRollSpeedAtSpeed = 1.75f;
  float pitchReductionWithMassFactor = 0.001f;
  // Labeled value, far from the component's 0.1. To retune the component, change the constructor,
  // not this line; the same goes for the speed below and for rollReductionWithMassFactor.
  float rollReductionWithRollSpeed = 2;
  float rollReductionWithRollSpeedAtSpeed = 2.5f;
  float rollReductionWithRollSpeedSmooth = 10;  // labeled only
  float rollReductionWithMassFactor = 0.02f;
  float rollReductionWithSpeed = 0.1f;        // labeled only
  float rollReductionWithSpeedAtSpeed = 50;   // labeled only
  float rollReductionWithSpeedSmooth = 2.5f;  // labeled only
  float basicRotorVariationMultiplier = 1;
  float basicRotorVelocityFactor = 10;
  float basicRotorProjectedVelocityFactor = 100;
  float basicRotorProjectedVelocityMultiplier = 10;
  float basicRotorProjectedVelocityForwardOffset = 205.5f;
  float basicRotorProjectedVelocityRearOffset = 205.5f;
  float basicRotorProjectedVelocityLeftOffset = 290;
  float basicRotorProjectedVelocityRightOffset = 290;
  // Serves as the first part of a registry name, as in "engine" plus ".rpm". Drives of one engine
  // that publish under the same id write to the same entry, and the last write stays.
  std::string shaftOutputPivotId = "engine";
  engine::Ref<engine::LineRenderer> lineStrip;
  // Registry places of the published shaft angle and speed (working state, not saved).
  PivotSlot shaftSlot, rpmSlot;

  // Pass the flag the object was built with; false hides the labeled-only fields from f.
  void describeDrive(engine::Fields& f, bool labeled);
};

// Inheriting the struct makes its fields direct members of the component, so code written for a
// GDriveDesc& works on both forms.
class GDrive : public engine::Component, public GDriveDesc {
 public:
  using TDriveType = game::TDriveType;
  using TDrivePowerControlBy = game::TDrivePowerControlBy;

  GDrive() : GDriveDesc(false) {}
  void describe(engine::Fields& f) override { describeDrive(f, false); }

  static TDriveType toTDriveType(const std::string& s);
  static std::string fromTDriveType(TDriveType t);
  static TDrivePowerControlBy toTDrivePowerControlBy(const std::string& s);
  static std::string fromTDrivePowerControlBy(TDrivePowerControlBy t);
};

}  // namespace game
