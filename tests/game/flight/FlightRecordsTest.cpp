// Records, their defaults and the text forms of the enumerations.
#include <gtest/gtest.h>

#include "game/flight/GAircraft.h"
#include "game/flight/GDrive.h"
#include "game/flight/GPivot.h"
#include "game/flight/GSurface.h"
#include "game/flight/GTrail.h"

namespace game {
namespace {

// Checks what flight records hold straight after construction, which fields describe() writes into
// a FieldList and in what order, and how the enumerations turn to text and back. The record cases
// build a component (GDrive, GSurface, GTrail) or its labeled counterpart from GAircraft on the
// stack and pin where the two forms agree and differ. The enumeration cases call static
// converters, trying known words, aliases, unmatched text and numbers cast into the enumeration.
// No simulation step is run, so the values come from construction and conversion alone.
TEST(FlightRecords, NewLabeledSurfaceDefaults) {
  GAircraft::LabeledSurfaceDesc d;
  const float lifts[] = {d.coefficientXLiftWhenYPositiveFlow, d.coefficientXLiftWhenYNegativeFlow,
                         d.coefficientXLiftWhenZPositiveFlow, d.coefficientXLiftWhenZNegativeFlow,
                         d.coefficientYLiftWhenXPositiveFlow, d.coefficientYLiftWhenXNegativeFlow,
                         d.coefficientYLiftWhenZPositiveFlow, d.coefficientZLiftWhenXPositiveFlow,
                         d.coefficientZLiftWhenXNegativeFlow, d.coefficientZLiftWhenYPositiveFlow,
                         d.coefficientZLiftWhenYNegativeFlow};
  for (float l : lifts) EXPECT_EQ(l, 0.0f);
  // Three lift axes, two flow axes for each and two flow directions make twelve coefficients. This
  // is the one that does not start at zero, so it is kept out of the array above.
  EXPECT_FLOAT_EQ(d.coefficientYLiftWhenZNegativeFlow, 0.1f);
  // One drag coefficient for each axis and flow direction, six in all, with the same starting
  // value.
  const float drags[] = {d.coefficientXDragWhenXPositiveFlow, d.coefficientYDragWhenYPositiveFlow,
                         d.coefficientZDragWhenZPositiveFlow, d.coefficientXDragWhenXNegativeFlow,
                         d.coefficientYDragWhenYNegativeFlow, d.coefficientZDragWhenZNegativeFlow};
  for (float x : drags) EXPECT_EQ(x, 1.0f);
  // The flags are joined into one condition, so a failure here does not tell which of them is off.
  EXPECT_TRUE(d.surfaceEnable && d.surfaceEnableThin && d.surfaceEnablePositive &&
              d.surfaceEnableNegative);
  // The per-direction switches start off although the general ones above start on; one of them
  // being true fails the whole condition.
  EXPECT_FALSE(d.surfaceEnableXPositive || d.surfaceEnableYPositive || d.surfaceEnableZPositive ||
               d.surfaceEnableXNegative || d.surfaceEnableYNegative || d.surfaceEnableZNegative);
  EXPECT_EQ(d.shapeZNegative, TSurfaceShapeType::default_shape);
  EXPECT_EQ(d.behaviourYPositive, TSurfaceBehaviourType::parent_behaviour);
  EXPECT_FLOAT_EQ(d.coefficientExponent, 2);
  EXPECT_FALSE(d.surfaceDebug);
}

TEST(FlightRecords, DriveComponentAndLabeledRecordDifferWhereTheyShould) {
  GDrive component;
  GAircraft::LabeledSurfaceDriveDesc labeled;
  EXPECT_FLOAT_EQ(component.dumperForceMultiplier, 1);
  EXPECT_FLOAT_EQ(labeled.dumperForceMultiplier, 0.875f);
  EXPECT_FLOAT_EQ(component.overspeedPitchFactorAtSpeed, 350);
  // The labeled overspeed thresholds are three quarters of the component's: 350 * 0.75 = 262.5,
  // 575 * 0.75 = 431.25 and 700 * 0.75 = 525. The damper multiplier above does not follow that
  // ratio; it is 0.875 of the component's.
  EXPECT_FLOAT_EQ(labeled.overspeedPitchFactorAtSpeed, 262.5f);
  EXPECT_FLOAT_EQ(component.overspeedRollFactorAtSpeed, 575);
  EXPECT_FLOAT_EQ(labeled.overspeedRollFactorAtSpeed, 431.25f);
  EXPECT_FLOAT_EQ(component.overspeedYawFactorAtSpeed, 700);
  EXPECT_FLOAT_EQ(labeled.overspeedYawFactorAtSpeed, 525);
  EXPECT_FLOAT_EQ(component.rollReductionWithRollSpeed, 0.1f);
  // The two roll reductions differ in opposite directions: the speed one is twenty times the
  // component's value, the mass one a fifth of it.
  EXPECT_FLOAT_EQ(labeled.rollReductionWithRollSpeed, 2);
  EXPECT_FLOAT_EQ(component.rollReductionWithMassFactor, 0.1f);
  EXPECT_FLOAT_EQ(labeled.rollReductionWithMassFactor, 0.02f);
  // Everything else starts alike.
  EXPECT_EQ(labeled.type, TDriveType::basic);
  EXPECT_FLOAT_EQ(labeled.throttleAfterburner, 1.4f);
  EXPECT_FLOAT_EQ(labeled.theoreticalTargetRpms, 700);
  EXPECT_EQ(labeled.bladeNumber, 3);
  EXPECT_EQ(labeled.basicRotorTailOffset, (engine::Vector3{0, -1.2f, -12}));
  EXPECT_EQ(labeled.rotorGyroscopicLastUp, (engine::Vector3{0, 1, 0}));
  EXPECT_EQ(labeled.shaftOutputPivotId, "engine");
  EXPECT_EQ(component.shaftOutputPivotId, "engine");
  EXPECT_FLOAT_EQ(labeled.poweredFactor, 0);
}

TEST(FlightRecords, DescribedFieldsFollowTheDeclarationOrderOfEachForm) {
  GSurface s;
  engine::FieldList sf;
  s.describe(sf);
  GAircraft::LabeledSurfaceDesc l;
  engine::FieldList lf;
  l.describe(lf);
  EXPECT_EQ(lf.items.front().name, "sceneObject");
  EXPECT_EQ(lf.items.back().name, "surfaceDebug");
  // The labeled form has sceneObject in front and is otherwise as long as the component's.
  // Comparing sizes catches a field added to one describe() and forgotten in the other, which
  // lookups by name would miss.
  EXPECT_EQ(sf.items.size() + 1, lf.items.size());
  // If the name is not found this stays 0 and the check after the loop looks at items[1], so a
  // renamed field shows up as a wrong neighbour.
  size_t behaviour = 0;
  for (size_t i = 0; i < sf.items.size(); ++i)
    if (sf.items[i].name == "behaviourZNegative") behaviour = i;
  // In the component's list surfaceDebug comes directly after behaviourZNegative, while the
  // labeled list has it at the very end. Code that relies on field positions cannot treat the two
  // lists alike.
  EXPECT_EQ(sf.items[behaviour + 1].name, "surfaceDebug");

  GDrive d;
  engine::FieldList df;
  d.describe(df);
  // find() gives a null pointer for a name that was not described. These two fields must stay out
  // of the component's list, and the first of them must be present in the labeled one below.
  EXPECT_EQ(df.find("rollReductionWithSpeedSmooth"), nullptr);
  EXPECT_EQ(df.find("pitchReductionWithRollSpeed"), nullptr);
  GAircraft::LabeledSurfaceDriveDesc ld;
  engine::FieldList ldf;
  ld.describe(ldf);
  EXPECT_NE(ldf.find("rollReductionWithSpeedSmooth"), nullptr);
  EXPECT_EQ(ldf.items.size(), df.items.size() + 8);  // seven labeled-only fields and sceneObject

  GTrail t;
  engine::FieldList tf;
  t.describe(tf);
  EXPECT_EQ(tf.items[0].name, "trailEnabled");
  // Index 1 holds surfaceId_int in the component's list but mode in the labeled record's, so an
  // index taken from one form is wrong for the other.
  EXPECT_EQ(tf.items[1].name, "surfaceId_int");
  GAircraft::LabeledSurfaceTrailDesc lt;
  engine::FieldList ltf;
  lt.describe(ltf);
  EXPECT_EQ(ltf.items[1].name, "mode");
}

TEST(FlightRecords, TrailAndMiscDefaults) {
  GAircraft::LabeledSurfaceTrailDesc t;
  EXPECT_EQ(t.mode, TTrailMode::standard);
  EXPECT_EQ(t.surfaceId_int, -1);
  EXPECT_FLOAT_EQ(t.endWidth, 0.05f);
  EXPECT_EQ(t.startColor, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(t.materialName, "Particles/Additive");
  EXPECT_FLOAT_EQ(t.heightThreshold, 80000);
  GAircraft::LabeledSurfaceMiscDesc m;
  EXPECT_TRUE(m.cameraCanRotate);
  EXPECT_FLOAT_EQ(m.rpmThreshold, 360);
  GAircraft::LabeledSurfacePivotDesc p;
  EXPECT_EQ(p.ch1SourceName, "none");
  EXPECT_FLOAT_EQ(p.ch3PivotTurnsPerUnit, 1);
  EXPECT_FLOAT_EQ(p.limitMin, -1e9f);
}

TEST(FlightEnums, DriveTypeText) {
  // Reading is case sensitive and many-to-one: "Propeller" and "jet" match nothing and become
  // basic, while "tailrotor2" and "right_rotor2" both give right_rotor2. An alias is therefore not
  // always recoverable from the value it produced.
  struct C {
    const char* text;
    TDriveType type;
  } cases[] = {{"basic", TDriveType::basic},
               {"propeller", TDriveType::propeller},
               {"Propeller", TDriveType::basic},
               {"rotor_basic", TDriveType::rotor_basic},
               {"basicrotor", TDriveType::rotor_basic},
               {"propeller2", TDriveType::forward_rotor2},
               {"rotor2", TDriveType::up_rotor2},
               {"tailrotor2", TDriveType::right_rotor2},
               {"right_rotor2", TDriveType::right_rotor2},
               {"jet", TDriveType::basic}};
  for (const C& c : cases) EXPECT_EQ(GDrive::toTDriveType(c.text), c.type) << c.text;
  EXPECT_EQ(GDrive::fromTDriveType(TDriveType::basic), "basic");
  // A number cast into the enumeration need not match a named value; the converter still returns
  // usable text, the same as for basic.
  EXPECT_EQ(GDrive::fromTDriveType(static_cast<TDriveType>(11)), "basic");
  EXPECT_EQ(GDrive::fromTDriveType(TDriveType::tailrotor), "tailrotor");
}

TEST(FlightEnums, PowerControlText) {
  EXPECT_EQ(GDrive::toTDrivePowerControlBy("default"), TDrivePowerControlBy::defaultvalue);
  EXPECT_EQ(GDrive::toTDrivePowerControlBy("pivot"), TDrivePowerControlBy::pivot);
  EXPECT_EQ(GDrive::toTDrivePowerControlBy("Pivot"), TDrivePowerControlBy::defaultvalue);
  // The two directions fall back differently: unmatched text reads as defaultvalue, but an
  // unmatched number is written as "throttle". Changing one fallback to match the other would
  // change what rigs mean.
  EXPECT_EQ(GDrive::fromTDrivePowerControlBy(static_cast<TDrivePowerControlBy>(9)), "throttle");
  EXPECT_EQ(GDrive::fromTDrivePowerControlBy(TDrivePowerControlBy::rudder), "rudder");
}

TEST(FlightEnums, PivotSourceTextNamesRegistryEntriesWhenUnknown) {
  engine::Engine engine;
  // Singular and plural spellings are both accepted, whichever of them the enumerator itself uses.
  EXPECT_EQ(GPivot::toTAxisSource("elevators"), GPivot::TAxisSource::elevator);
  EXPECT_EQ(GPivot::toTAxisSource("aileron"), GPivot::TAxisSource::ailerons);
  EXPECT_EQ(GPivot::toTAxisSource("gears"), GPivot::TAxisSource::gearsdown);
  EXPECT_EQ(GPivot::toTAxisSource("flaps"), GPivot::TAxisSource::flapsdown);
  EXPECT_EQ(GPivot::toTAxisSource("gs"), GPivot::TAxisSource::gs);
  // Text that matches no source is not an error: it becomes any, and the text is then taken as the
  // name of a registry entry.
  EXPECT_EQ(GPivot::toTAxisSource("drive1"), GPivot::TAxisSource::any);
  EXPECT_TRUE(GPivot::anyPivots->empty());  // naming an entry does not create it
  EXPECT_EQ(GPivot::fromTAxisSource(static_cast<GPivot::TAxisSource>(17)), "any");
  EXPECT_EQ(GPivot::fromTAxisSource(GPivot::TAxisSource::heading), "heading");
}

TEST(FlightEnums, TrailModeAndShapeText) {
  EXPECT_EQ(GTrail::toTTrailMode("throttle"), TTrailMode::throttle);
  EXPECT_EQ(GTrail::toTTrailMode("Throttle"), TTrailMode::standard);
  EXPECT_EQ(GTrail::fromTTrailMode(static_cast<TTrailMode>(5)), "standard");
  EXPECT_EQ(GTrail::fromTTrailMode(TTrailMode::throttle), "throttle");
  EXPECT_EQ(GSurface::fromTSurfaceShapeType(TSurfaceShapeType::default_shape), "default");
  EXPECT_EQ(GSurface::fromTSurfaceShapeType(TSurfaceShapeType::custom_shape), "custom");
  EXPECT_EQ(GSurface::fromTSurfaceShapeType(TSurfaceShapeType::parent_shape), "parent");
  EXPECT_EQ(GSurface::fromTSurfaceShapeType(TSurfaceShapeType::naca_profile), "naca_profile");
  // Shapes have an unknown value of their own for both directions, unlike drive types and trail
  // modes, where a mismatch turns into an ordinary value.
  EXPECT_EQ(GSurface::fromTSurfaceShapeType(static_cast<TSurfaceShapeType>(31)), "unknown");
  EXPECT_EQ(GSurface::toTSurfaceShapeType("nothing"), TSurfaceShapeType::unknown);
  EXPECT_EQ(GSurface::toTSurfaceShapeType("wedge"), TSurfaceShapeType::wedge);
}

}  // namespace
}  // namespace game
