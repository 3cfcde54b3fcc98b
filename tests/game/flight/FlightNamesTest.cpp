// Name parameters: "_key:value_" inside object names, and the key tables of the labeled records.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/flight/GAircraft.h"

namespace game {
namespace {

// Checks how parameters are read out of object names, from single "_key:value_" pieces up to whole
// records. The Find functions look for a prefix and the suffix after it and hand back the text
// between them; the Replace helpers take a bare key and a fallback. On top of these, the
// apply...Keys methods of the aircraft fill a surface, drive, pivot or trail record from one name,
// and keys that are absent leave the record's defaults. Key and value rules shown in the first
// tests, such as lower-casing and the dead position 0, therefore reappear in the record tests.
struct FindCase {
  const char* name;
  const char* prefix;
  bool ignoreCase;
  bool found;
  const char* value;
};

class FindStringTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindStringTest, FindsValueBetweenPrefixAndSuffix) {
  const FindCase& c = GetParam();
  // Starts with leftover text because a failed search must empty the result, not leave it as it
  // was.
  std::string v = "stale";
  const bool found = c.ignoreCase ? GAircraft::FindStringIgnoreCase(c.name, c.prefix, "_", v)
                                  : GAircraft::FindString(c.name, c.prefix, "_", v);
  EXPECT_EQ(found, c.found);
  EXPECT_EQ(v, c.value);
  // The yes/no form has to agree with the search in every row, also for an empty value, which
  // counts as set.
  EXPECT_EQ(c.ignoreCase ? GAircraft::FindIsSetIgnoreCase(c.name, c.prefix, "_")
                         : GAircraft::FindIsSet(c.name, c.prefix, "_"),
            c.found);
}

// In "a_id:x_" the prefix starts at index 1 and the value runs from index 5 to the suffix at 6. A
// prefix at index 0 counts as not found, so a name needs some text before its first key. The
// search that ignores case returns the value in lower case, "NACA" as "naca".
INSTANTIATE_TEST_SUITE_P(
    Cases, FindStringTest,
    ::testing::Values(FindCase{"a_id:x_", "_id:", false, true, "x"},
                      FindCase{"_id:x_surface_", "_id:", false, false, ""},    // at position 0
                      FindCase{"w_surface_id:x", "_id:", false, false, ""},    // no suffix
                      FindCase{"w_Shape:NACA_", "_shape:", false, false, ""},  // case matters
                      FindCase{"w_Shape:NACA_", "_shape:", true, true, "naca"},
                      FindCase{"w_k:1_k:2_", "_k:", false, true, "1"},  // the first wins
                      FindCase{"w_k:_", "_k:", false, true, ""}));

// A key that is present but unreadable gives 0, while a missing key leaves the caller's 7. "2,5"
// is rejected as a whole and does not read as 2, and "nan" also becomes 0, so it cannot spread
// into the physics.
TEST(FlightNames, FloatsParseWithAPointAndOtherwiseReadZero) {
  struct C {
    const char* name;
    bool found;
    float value;
  } cases[] = {{"w_x:2.5_", true, 2.5f}, {"w_x:-25_", true, -25.0f}, {"w_x:abc_", true, 0.0f},
               {"w_x:2,5_", true, 0.0f}, {"w_x:1e2_", true, 100.0f}, {"w_x:nan_", true, 0.0f},
               {"x:3_", false, 7.0f},    {"w_X:4_", false, 7.0f}};
  for (const C& c : cases) {
    float v = 7;
    EXPECT_EQ(GAircraft::FindFloat(c.name, "_x:", "_", v), c.found) << c.name;
    EXPECT_FLOAT_EQ(v, c.value) << c.name;
  }
}

TEST(FlightNames, BoolsAreTrueOnlyForTrueOneAndEnabled) {
  struct C {
    const char* text;
    bool value;
  } cases[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"Enabled", true},
               {"yes", false}, {"0", false},   {"", false}};
  for (const C& c : cases) {
    // Starting from the opposite value makes sure that every row really writes the result.
    bool v = !c.value;
    ASSERT_TRUE(GAircraft::FindBool(std::string("w_b:") + c.text + "_", "_b:", "_", v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// These helpers take the key without underscore and colon. A missing key returns the fallback, and
// found text comes back in lower case. The last check repeats the rule that a key at the very
// start of the name is not seen.
TEST(FlightNames, ReplaceHelpersIgnoreCaseAndFallBack) {
  EXPECT_FLOAT_EQ(GAircraft::ReplaceFloatIgnoreCase("w_surface_EXPONENT:2.2_", "exponent", 9),
                  2.2f);
  EXPECT_FLOAT_EQ(GAircraft::ReplaceFloatIgnoreCase("w_surface_", "exponent", 9), 9.0f);
  EXPECT_EQ(GAircraft::ReplaceStringIgnoreCase("w_Mode:Throttle_", "MODE", "x"), "throttle");
  EXPECT_EQ(GAircraft::ReplaceStringIgnoreCase("w_", "mode", "x"), "x");
  EXPECT_TRUE(GAircraft::ReplaceBoolIgnoreCase("w_Powered:False_", "powered", true) == false);
  EXPECT_TRUE(GAircraft::ReplaceIsSetIgnoreCase("w_Width:3_", "width"));
  EXPECT_FALSE(GAircraft::ReplaceIsSetIgnoreCase("_width:3_", "width"));
}

// Gives the record tests an aircraft to call; each test passes its own record, so nothing carries
// over from one name to the next.
class FlightKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    aircraft = engine::GameObject::create("plane")->addComponent<GAircraft>();
    aircraft->globalDebugNodes = false;
  }
  engine::Engine engine;
  GAircraft* aircraft = nullptr;
};

// The general key fills all six sides, then the more specific one replaces its own. In the second
// name shapez sets both Z sides to cube and shapezpositive changes one of them to sphere.
TEST_F(FlightKeys, SurfaceShapeKeysFromGeneralToSpecific) {
  GAircraft::LabeledSurfaceDesc d;
  aircraft->applySurfaceKeys("w_surface_shape:naca_shapeYNegative:plane_", d);
  EXPECT_EQ(d.shapeXPositive, TSurfaceShapeType::naca_profile);
  EXPECT_EQ(d.shapeXNegative, TSurfaceShapeType::naca_profile);
  EXPECT_EQ(d.shapeYPositive, TSurfaceShapeType::naca_profile);
  EXPECT_EQ(d.shapeYNegative, TSurfaceShapeType::plane);
  EXPECT_EQ(d.shapeZPositive, TSurfaceShapeType::naca_profile);
  EXPECT_EQ(d.shapeZNegative, TSurfaceShapeType::naca_profile);
  EXPECT_EQ(d.shapeYNegativeParameter, "plane");

  GAircraft::LabeledSurfaceDesc e;
  aircraft->applySurfaceKeys("w_surface_shapez:cube_shapezpositive:sphere_", e);
  EXPECT_EQ(e.shapeZPositive, TSurfaceShapeType::sphere);
  EXPECT_EQ(e.shapeZNegative, TSurfaceShapeType::cube);
  EXPECT_EQ(e.shapeXPositive, TSurfaceShapeType::default_shape);  // no keyword: kept
}

TEST_F(FlightKeys, LiftKeysApplyAfterNoLift) {
  GAircraft::LabeledSurfaceDesc d;
  // A non-zero start shows that nolift really clears the coefficient. The value 0.3 from the name
  // must survive, so the individual keys have to be applied after the clearing.
  d.coefficientZLiftWhenXNegativeFlow = 0.7f;
  aircraft->applySurfaceKeys("w_surface_nolift_coefficientYLiftWhenZNegativeFlow:0.3_", d);
  EXPECT_FLOAT_EQ(d.coefficientYLiftWhenZNegativeFlow, 0.3f);
  EXPECT_FLOAT_EQ(d.coefficientZLiftWhenXNegativeFlow, 0.0f);
  EXPECT_FLOAT_EQ(d.coefficientXLiftWhenYPositiveFlow, 0.0f);
}

// Keys without a flow direction set both directions: coefficientXDrag writes the positive and the
// negative one, laminarflowx both X behaviours. The Y fields show that other axes keep their
// defaults.
TEST_F(FlightKeys, SurfaceTokensIdAndPairedDragKeys) {
  GAircraft::LabeledSurfaceDesc d;
  aircraft->applySurfaceKeys(
      "w_surface_laminarflowx_debug_id:Wing1_coefficientXDrag:0.4_wash:0.5_exponent:1.5_"
      "surfaceEnableThin:false_",
      d);
  // The case-sensitive token reads "Wing1"; the key then re-reads it lower-cased.
  EXPECT_EQ(d.id, "wing1");
  EXPECT_TRUE(d.surfaceDebug);
  EXPECT_EQ(d.behaviourXPositive, TSurfaceBehaviourType::laminar_analysis);
  EXPECT_EQ(d.behaviourXNegative, TSurfaceBehaviourType::laminar_analysis);
  EXPECT_EQ(d.behaviourYPositive, TSurfaceBehaviourType::parent_behaviour);
  EXPECT_FLOAT_EQ(d.coefficientXDragWhenXPositiveFlow, 0.4f);
  EXPECT_FLOAT_EQ(d.coefficientXDragWhenXNegativeFlow, 0.4f);
  EXPECT_FLOAT_EQ(d.coefficientYDragWhenYPositiveFlow, 1.0f);
  EXPECT_FLOAT_EQ(d.propWashFactor, 0.5f);
  EXPECT_FLOAT_EQ(d.coefficientExponent, 1.5f);
  EXPECT_FALSE(d.surfaceEnableThin);
}

// Record keys follow the same position rule as the plain search, so this surface ends up with an
// empty id.
TEST_F(FlightKeys, IdTokenAtTheStartOfTheNameIsNotFound) {
  GAircraft::LabeledSurfaceDesc d;
  aircraft->applySurfaceKeys("_id:x_surface_", d);
  EXPECT_EQ(d.id, "");
}

// One object name and the drive values it must produce. A fresh record is basic with 1, 1.4, 1,
// 700 and 3 blades, so a row differs from these numbers just where its name changes something.
struct DriveCase {
  const char* name;
  TDriveType type;
  float throttleMax, throttleAfterburner, ratio, targetRpms;
  int blades;
};

// Joins the fixture's engine and aircraft with the rows of the table.
class DriveKeysTest : public FlightKeys, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveKeysTest, AliasOrderAndPresets) {
  const DriveCase& c = GetParam();
  GAircraft::LabeledSurfaceDriveDesc d;
  aircraft->applyDriveKeys(c.name, d);
  EXPECT_EQ(d.type, c.type) << c.name;
  EXPECT_FLOAT_EQ(d.throttleMax, c.throttleMax) << c.name;
  EXPECT_FLOAT_EQ(d.throttleAfterburner, c.throttleAfterburner) << c.name;
  EXPECT_FLOAT_EQ(d.throttleRpmConversionRatio, c.ratio) << c.name;
  EXPECT_FLOAT_EQ(d.theoreticalTargetRpms, c.targetRpms) << c.name;
  EXPECT_EQ(d.bladeNumber, c.blades) << c.name;
}

// A single dryForce or aftForce sets both throttle limits; given together with force, each
// replaces its own limit, so force 5000 with dryForce 4000 ends as 4000 and 5000. The rpms key
// depends on the type: a propeller stores it as conversion ratio, rotor types as theoretical
// target. A preset fills several fields at once, and keys such as rpms:300 still apply on top of
// it. Blade numbers are rounded to the nearest, 2.6 to 3 and 2.4 to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveKeysTest,
    ::testing::Values(
        DriveCase{"x_drive_force:5000_dryForce:4000_", TDriveType::basic, 4000, 5000, 1, 700, 3},
        DriveCase{"x_drive_dryForce:4000_", TDriveType::basic, 4000, 4000, 1, 700, 3},
        DriveCase{"x_drive_aftForce:3000_", TDriveType::basic, 3000, 3000, 1, 700, 3},
        DriveCase{"x_drive_force:5000_aftForce:6000_", TDriveType::basic, 5000, 6000, 1, 700, 3},
        DriveCase{"rotor_drive_preset:attackHelicopter_rpms:300_", TDriveType::rotor_basic, 12857,
                  12857, 1, 300, 4},
        DriveCase{"p_engine_type:Propeller_rpms:2500_", TDriveType::propeller, 1, 1.4f, 2500, 700,
                  3},
        DriveCase{"r_drive_type:rotor2_rpms:100_", TDriveType::up_rotor2, 1, 1.4f, 1, 100, 3},
        DriveCase{"a_drive_preset:ACROBATIC_bladeNumber:2.6_", TDriveType::basic, 1, 1, 23000, 700,
                  3},
        DriveCase{"a_drive_bladeNumber:2.4_", TDriveType::basic, 1, 1.4f, 1, 700, 2}));

// Naming a pivot also switches the control to pivot, so no second key is needed. The vibrator id
// drops its fraction, 7.9 to 7, unlike the blade number, which rounds. One bladeWidth sets both
// the minimum and the maximum.
TEST_F(FlightKeys, DriveControlsPivotsAndRoundedIds) {
  GAircraft::LabeledSurfaceDriveDesc d;
  aircraft->applyDriveKeys(
      "x_drive_powerControlByPivot:Lever_powerCyclicSideControlBy:rudder_"
      "overspeedPitchFactorVibratorId:7.9_bladeWidth:0.3_power:99_pivotId:prop_",
      d);
  EXPECT_EQ(d.powerControlBy, TDrivePowerControlBy::pivot);
  EXPECT_EQ(d.powerControlByPivot, "lever");
  EXPECT_EQ(d.powerCyclicSideControlBy, TDrivePowerControlBy::rudder);
  EXPECT_EQ(d.powerCollectiveControlBy, TDrivePowerControlBy::defaultvalue);
  EXPECT_EQ(d.overspeedPitchFactorVibratorId, 7);
  EXPECT_FLOAT_EQ(d.bladeWidthMin, 0.3f);
  EXPECT_FLOAT_EQ(d.bladeWidthMax, 0.3f);
  EXPECT_FLOAT_EQ(d.theoreticalEnginePower, 1000.0f);  // "power" counts for rotor2 types only
  EXPECT_EQ(d.shaftOutputPivotId, "prop");
}

// Without an axis token the pivot turns around right. A channel name that is no built-in source,
// such as Needle, becomes source any and is kept as "needle"; the registry compares names exactly,
// so the publisher has to use the lower-case form as well.
TEST_F(FlightKeys, PivotAxisChannelsAndLimits) {
  GAircraft::LabeledSurfacePivotDesc d;
  aircraft->applyPivotKeys("elevator_pivot_axis1:elevator_axis1min:-25_axis1max:25_", d);
  EXPECT_EQ(d.rotationPivotAxis, GPivot::TAxisOrientation::right);
  EXPECT_EQ(d.ch1Source, GPivot::TAxisSource::elevator);
  EXPECT_EQ(d.ch1SourceName, "elevator");
  EXPECT_FLOAT_EQ(d.ch1PivotAngleWhenMin, -25);
  EXPECT_FLOAT_EQ(d.ch1PivotAngleWhenMax, 25);
  EXPECT_EQ(d.ch2Source, GPivot::TAxisSource::none);

  GAircraft::LabeledSurfacePivotDesc u;
  aircraft->applyPivotKeys("n_pivot_fwd_up_axis2:Needle_axis2mul:0.5_min:-10_max:10_offsetup:5_",
                           u);
  EXPECT_EQ(u.rotationPivotAxis, GPivot::TAxisOrientation::up);  // the later token wins
  EXPECT_EQ(u.ch2Source, GPivot::TAxisSource::any);
  EXPECT_EQ(u.ch2SourceName, "needle");
  EXPECT_FLOAT_EQ(u.ch2PivotTurnsPerUnit, 0.5f);
  EXPECT_FLOAT_EQ(u.limitMin, -10);
  EXPECT_FLOAT_EQ(u.limitMax, 10);
  EXPECT_FLOAT_EQ(u.rotationAroundUpOffset, 5);

  GAircraft::LabeledSurfacePivotDesc f;
  aircraft->applyPivotKeys("g_pivot:fwd_axis1:gears_", f);
  EXPECT_EQ(f.rotationPivotAxis, GPivot::TAxisOrientation::forward);
  EXPECT_EQ(f.ch1Source, GPivot::TAxisSource::gearsdown);
}

// The underscore in front of the searched key keeps width from matching inside endWidth. The
// surface id is lower-cased just like the id key of a surface, so "Wing1" in both names gives the
// same "wing1".
TEST_F(FlightKeys, TrailKeys) {
  GAircraft::LabeledSurfaceTrailDesc d;
  aircraft->applyTrailKeys("s_trail_width:0.4_endWidth:0.1_mode:throttle_surfaceId:Wing1_", d);
  EXPECT_FLOAT_EQ(d.startWidth, 0.4f);
  EXPECT_FLOAT_EQ(d.endWidth, 0.1f);
  EXPECT_EQ(d.mode, TTrailMode::throttle);
  EXPECT_EQ(d.surfaceId, "wing1");
}

}  // namespace
}  // namespace game
