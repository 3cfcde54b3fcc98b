/*
 * Fills in the component's default tuning, lists a drive's fields by name for engine::Fields, and
 * converts the two drive enums to and from text. The constructor and describeDrive take the same
 * labeled flag: the first uses it to choose defaults, the second to choose which fields are
 * listed, so one object should get the same value in both. The text conversions keep no state and
 * accept any input, falling back to a fixed value when a word is unknown.
 */
#include "game/flight/GDrive.h"

namespace game {

// The member initializers in the header run first and hold the labeled record's values. The body
// then overwrites seven of them for the component, so a changed initializer for one of these seven
// reaches the labeled record only.
GDriveDesc::GDriveDesc(bool labeled) {
  if (labeled) return;
  // The component's own tuning differs from the labeled record in these.
  dumperForceMultiplier = 1;
  // The labeled record's speeds are three quarters of these: 262.5 against 350, 431.25 against 575
  // and 525 against 700.
  overspeedPitchFactorAtSpeed = 350;
  overspeedRollFactorAtSpeed = 575;
  overspeedYawFactorAtSpeed = 700;
  // These replace the header's 2, 2.5 and 0.02, which stay in force for the labeled record.
  rollReductionWithRollSpeed = 0.1f;
  rollReductionWithRollSpeedAtSpeed = 1.75f;
  rollReductionWithMassFactor = 0.1f;
}

// Hands f each field as a name and the member itself, in one fixed order for both forms; the
// labeled form only adds entries in between. The quoted names are what f sees, so renaming a
// member is harmless as long as its string stays the same. A new field needs a line here as well
// as its declaration, or f never learns of it.
void GDriveDesc::describeDrive(engine::Fields& f, bool labeled) {
  f("lastPosition", lastPosition)("type", type)("drive_rpm", drive_rpm)("drive_shaft", drive_shaft)(
      "drive_output", drive_output)("powered", powered)("poweredFactor", poweredFactor)(
      "poweredFactorFilter", poweredFactorFilter);
  // Each of the four control choices is listed with its own pivot name, so that the enum and the
  // string that goes with it travel together.
  f("powerControlBy", powerControlBy)("powerControlByPivot", powerControlByPivot);
  f("powerCollectiveControlBy", powerCollectiveControlBy)("powerCollectiveControlByPivot",
                                                          powerCollectiveControlByPivot);
  f("powerCyclicForwardControlBy", powerCyclicForwardControlBy)("powerCyclicForwardControlByPivot",
                                                                powerCyclicForwardControlByPivot);
  f("powerCyclicSideControlBy", powerCyclicSideControlBy)("powerCyclicSideControlByPivot",
                                                          powerCyclicSideControlByPivot);
  f("throttleIdle", throttleIdle)("throttleMax", throttleMax)("throttleAfterburner",
                                                              throttleAfterburner);
  f("throttleRpmConversionRatio", throttleRpmConversionRatio)("throttleRpmConversionFilter",
                                                              throttleRpmConversionFilter);
  f("theoreticalEnginePower", theoreticalEnginePower)("theoreticalTargetRpms",
                                                      theoreticalTargetRpms);
  f("throttleBiasOffset", throttleBiasOffset)("throttleBiasMultiplier", throttleBiasMultiplier)(
      "throttleForwardRearOffset", throttleForwardRearOffset)("throttleLeftRightOffset",
                                                              throttleLeftRightOffset);
  f("yawForceMultiplier", yawForceMultiplier)("dumperForceMultiplier", dumperForceMultiplier)(
      "commonFilter", commonFilter)("pitchFilter", pitchFilter)("rollFilter", rollFilter)(
      "yawFilter", yawFilter)("dumperFilter", dumperFilter);
  f("bladeNumber", bladeNumber)("bladeMass", bladeMass)("bladeLength", bladeLength)(
      "bladeWidthMin", bladeWidthMin)("bladeWidthMax", bladeWidthMax)("bladeDepth", bladeDepth)(
      "bladeAngleYaw", bladeAngleYaw)("bladeAnglePitch", bladeAnglePitch)("bladeShapeCoefficient",
                                                                          bladeShapeCoefficient);
  f("bladeWashEnabled", bladeWashEnabled)("bladeWashSpeed", bladeWashSpeed)("bladeWashRadiusNormal",
                                                                            bladeWashRadiusNormal)(
      "bladeWashRadiusTangent", bladeWashRadiusTangent)("bladeWashFactor", bladeWashFactor)(
      "bladeWashSpread", bladeWashSpread);
  f("rotorGyroscopicLastUp", rotorGyroscopicLastUp)(
      "rotorGyroscopicCoefficient", rotorGyroscopicCoefficient)("rotorCollectiveBias",
                                                                rotorCollectiveBias)(
      "rotorCollectiveCoefficient", rotorCollectiveCoefficient)("rotorCyclicForwardCoefficient",
                                                                rotorCyclicForwardCoefficient)(
      "rotorCyclicSideCoefficient", rotorCyclicSideCoefficient)("rotorAutorotationCoefficient",
                                                                rotorAutorotationCoefficient);
  f("basicRotorTailOffset", basicRotorTailOffset)("basicRotorBladeForcePoint",
                                                  basicRotorBladeForcePoint)(
      "basicRotorAirdensityBias", basicRotorAirdensityBias)("basicRotorAirdensityExp",
                                                            basicRotorAirdensityExp);
  // Pitch, roll and yaw list the same ten fields in the same order, but with separate members and
  // different defaults. A field added to one axis has to be repeated in the other two blocks to
  // keep them parallel.
  f("overspeedPitchFactor", overspeedPitchFactor)("overspeedPitchFactorExponent",
                                                  overspeedPitchFactorExponent)(
      "overspeedPitchFactorAtSpeed", overspeedPitchFactorAtSpeed)("overspeedPitchFactorMin",
                                                                  overspeedPitchFactorMin)(
      "overspeedPitchFactorMax", overspeedPitchFactorMax)("overspeedPitchFactorOffsetSpeed",
                                                          overspeedPitchFactorOffsetSpeed)(
      "overspeedPitchFactorOffsetValue", overspeedPitchFactorOffsetValue)(
      "overspeedPitchFactorMultiplier", overspeedPitchFactorMultiplier)(
      "overspeedPitchFactorVibration", overspeedPitchFactorVibration)(
      "overspeedPitchFactorVibratorId", overspeedPitchFactorVibratorId);
  f("overspeedRollFactor", overspeedRollFactor)("overspeedRollFactorExponent",
                                                overspeedRollFactorExponent)(
      "overspeedRollFactorAtSpeed", overspeedRollFactorAtSpeed)("overspeedRollFactorMin",
                                                                overspeedRollFactorMin)(
      "overspeedRollFactorMax", overspeedRollFactorMax)("overspeedRollFactorOffsetSpeed",
                                                        overspeedRollFactorOffsetSpeed)(
      "overspeedRollFactorOffsetValue", overspeedRollFactorOffsetValue)(
      "overspeedRollFactorMultiplier", overspeedRollFactorMultiplier)(
      "overspeedRollFactorVibration", overspeedRollFactorVibration)("overspeedRollFactorVibratorId",
                                                                    overspeedRollFactorVibratorId);
  f("overspeedYawFactor", overspeedYawFactor)("overspeedYawFactorExponent",
                                              overspeedYawFactorExponent)(
      "overspeedYawFactorAtSpeed", overspeedYawFactorAtSpeed)("overspeedYawFactorMin",
                                                              overspeedYawFactorMin)(
      "overspeedYawFactorMax", overspeedYawFactorMax)("overspeedYawFactorOffsetSpeed",
                                                      overspeedYawFactorOffsetSpeed)(
      "overspeedYawFactorOffsetValue", overspeedYawFactorOffsetValue)(
      "overspeedYawFactorMultiplier", overspeedYawFactorMultiplier)(
      "overspeedYawFactorVibration", overspeedYawFactorVibration)("overspeedYawFactorVibratorId",
                                                                  overspeedYawFactorVibratorId);
  f("climbReductionWithSpeed", climbReductionWithSpeed)("climbReductionWithSpeedAtSpeed",
                                                        climbReductionWithSpeedAtSpeed)(
      "climbReductionWithVerticalSpeed", climbReductionWithVerticalSpeed)(
      "climbReductionWithVerticalSpeedAtSpeed", climbReductionWithVerticalSpeedAtSpeed);
  // The component skips these, so in a GDrive they keep the header's defaults unless other code
  // assigns them.
  if (labeled) {
    f("pitchReductionWithRollSpeed", pitchReductionWithRollSpeed)(
        "pitchReductionWithRollSpeedAtSpeed", pitchReductionWithRollSpeedAtSpeed)(
        "pitchReductionWithMassFactor", pitchReductionWithMassFactor);
  }
  f("rollReductionWithRollSpeed", rollReductionWithRollSpeed)("rollReductionWithRollSpeedAtSpeed",
                                                              rollReductionWithRollSpeedAtSpeed);
  // The smoothing value is listed on its own between two shared fields, which keeps it next to its
  // group in the labeled order without showing it to the component.
  if (labeled) f("rollReductionWithRollSpeedSmooth", rollReductionWithRollSpeedSmooth);
  f("rollReductionWithMassFactor", rollReductionWithMassFactor);
  // These too keep their header defaults in a component, since its describe passes false.
  if (labeled) {
    f("rollReductionWithSpeed", rollReductionWithSpeed)("rollReductionWithSpeedAtSpeed",
                                                        rollReductionWithSpeedAtSpeed)(
        "rollReductionWithSpeedSmooth", rollReductionWithSpeedSmooth);
  }
  f("basicRotorVariationMultiplier", basicRotorVariationMultiplier)(
      "basicRotorVelocityFactor", basicRotorVelocityFactor)("basicRotorProjectedVelocityFactor",
                                                            basicRotorProjectedVelocityFactor)(
      "basicRotorProjectedVelocityMultiplier", basicRotorProjectedVelocityMultiplier)(
      "basicRotorProjectedVelocityForwardOffset", basicRotorProjectedVelocityForwardOffset)(
      "basicRotorProjectedVelocityRearOffset", basicRotorProjectedVelocityRearOffset)(
      "basicRotorProjectedVelocityLeftOffset", basicRotorProjectedVelocityLeftOffset)(
      "basicRotorProjectedVelocityRightOffset", basicRotorProjectedVelocityRightOffset);
  // The two pivot slots declared after lineStrip are left out on purpose: they hold a pointer into
  // a registry, which means nothing outside the running process.
  f("shaftOutputPivotId", shaftOutputPivotId)("lineStrip", lineStrip);
}

// Tries the enumerator names first, then four alternative words, and ends at basic for anything
// else, including empty text. An alternative word does not survive a round trip: "propeller2"
// becomes forward_rotor2, which fromTDriveType writes as "forward_rotor2". That text still reads
// back as the same type.
TDriveType GDrive::toTDriveType(const std::string& s) {
  TDriveType t = TDriveType::basic;
  if (engine::enumFromName(s, t)) return t;
  if (s == "basicrotor") return TDriveType::rotor_basic;
  if (s == "propeller2") return TDriveType::forward_rotor2;
  if (s == "rotor2") return TDriveType::up_rotor2;
  if (s == "tailrotor2") return TDriveType::right_rotor2;
  return TDriveType::basic;
}

// An empty name, not a null pointer, is the sign that the value has no text; it then becomes
// "basic", the same fallback that toTDriveType uses.
std::string GDrive::fromTDriveType(TDriveType t) {
  const char* n = engine::enumName(t);
  return *n ? n : "basic";
}

// An unknown word gives no error, so a misspelt control name behaves exactly like defaultvalue.
TDrivePowerControlBy GDrive::toTDrivePowerControlBy(const std::string& s) {
  TDrivePowerControlBy t = TDrivePowerControlBy::defaultvalue;
  if (engine::enumFromName(s, t)) return t;
  return TDrivePowerControlBy::defaultvalue;  // "default" and every unknown word
}

// The fallback word differs from the one used for parsing: a value without a name is written as
// "throttle" and so reads back as throttle, not as defaultvalue.
std::string GDrive::fromTDrivePowerControlBy(TDrivePowerControlBy t) {
  const char* n = engine::enumName(t);
  return *n ? n : "throttle";
}

SKYWAY_REGISTER(GDrive);

}  // namespace game
