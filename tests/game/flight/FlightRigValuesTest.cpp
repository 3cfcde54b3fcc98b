// Rig and body values are checked where they enter: name parameters at assembly, the body's
// mass when a scene file is loaded, and the rig checker reports both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/GAircraft.h"
#include "tools/rigcheck/RigCheck.h"

namespace game {
namespace {

// Feeds out-of-range numbers in by two routes, parameters spelled in an object's name and the mass
// in a scene file, and checks which value survives and what is reported. The name cases call
// applyDriveKeys or applySurfaceKeys on a fresh record and then read the aircraft's rigProblems
// list. The mass cases edit the light plane's scene text, then build it in an engine or write it
// to a temporary file for the rig checker. That text is looked up under SKYWAY_SOURCE_DIR, or the
// working directory when the variable is not set, and is empty if the file cannot be opened.
std::string lightPlane() {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/content/aircraft/LightPlane.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The light plane's file with its body's mass replaced.
std::string withMass(const std::string& mass) {
  std::string text = lightPlane();
  // The match is on exact text, spacing and decimals included, so reformatting the scene file or
  // changing its mass breaks the cases that use this helper.
  const size_t at = text.find("\"mass\": 800.0");
  // ASSERT_NE would not compile here, since it returns without a value and this function returns a
  // string. The condition below does the guarding instead: replace() throws when given npos.
  EXPECT_NE(at, std::string::npos);
  // 13 is the length of the searched text and has to change along with it.
  if (at != std::string::npos) text.replace(at, 13, "\"mass\": " + mass);
  return text;
}

class FlightRigValues : public ::testing::Test {
 protected:
  // The engine member is constructed before SetUp runs, so the object is created while an engine
  // exists.
  void SetUp() override { a = engine::GameObject::create("plane")->addComponent<GAircraft>(); }
  engine::Engine engine;
  GAircraft* a = nullptr;
};

TEST_F(FlightRigValues, NameParametersOutOfRangeAreRefusedOrHeldWithAWarning) {
  struct C {
    const char* name;
    // The rows name members through GDriveDesc; a pointer to a base's member converts implicitly
    // to one of the derived record.
    float GAircraft::LabeledSurfaceDriveDesc::*field;
    float expected;
    // A refused value leaves the field at its default, while a held one moves to the nearest
    // limit: a filter of -0.5 becomes 0 and one of 3 becomes 1. Both kinds are reported.
    bool refused;
  } cases[] = {
      {"e_drive_rpms:1e18_", &GDriveDesc::throttleRpmConversionRatio, 1, true},
      {"e_drive_bladeLength:1e400_", &GDriveDesc::bladeLength, 0.5f, true},
      {"e_drive_bladeMass:-5_", &GDriveDesc::bladeMass, 1, true},
      {"e_drive_mass:0_", &GDriveDesc::bladeMass, 1, true},
      {"e_drive_throttleRpmConversionFilter:-0.5_", &GDriveDesc::throttleRpmConversionFilter, 0,
       false},
      {"e_drive_conversionFilter:3_", &GDriveDesc::throttleRpmConversionFilter, 1, false},
      {"e_drive_pitchFilter:nan_", &GDriveDesc::pitchFilter, 0, false},  // reads 0: in range
  };
  for (const C& c : cases) {
    engine::LogCapture capture;
    // The aircraft is shared by the rows and its problem list grows, so without this the count of
    // one below would fail from the second row on.
    a->rigProblems.clear();
    GAircraft::LabeledSurfaceDriveDesc d;
    a->applyDriveKeys(c.name, d);
    EXPECT_FLOAT_EQ(d.*c.field, c.expected) << c.name;
    // The nan row is recognised by its field, not by a flag; another row on pitchFilter would also
    // be expected to raise no problem.
    if (c.field == &GDriveDesc::pitchFilter) {
      EXPECT_TRUE(a->rigProblems.empty()) << c.name;
      continue;
    }
    // A fatal check, because the lines below index the first entry.
    ASSERT_EQ(a->rigProblems.size(), 1u) << c.name;
    EXPECT_EQ(a->rigProblems[0].refused, c.refused) << c.name;
    EXPECT_EQ(a->rigProblems[0].object, c.name);
    EXPECT_EQ(capture.count(engine::LogLevel::Warning), 1) << c.name;
    EXPECT_TRUE(capture.contains(c.name)) << "the warning names the object";
  }
}

TEST_F(FlightRigValues, HugeVibratorIdIsRefusedBeforeItBecomesAnInteger) {
  // 1e38 fits a float but no int: converting it would be undefined.
  GAircraft::LabeledSurfaceDriveDesc d;
  // Both parameters sit in one name, and refusing the first does not stop the second from being
  // read. -3e9 is below the smallest 32-bit integer, -2147483648.
  a->applyDriveKeys(
      "e_drive_overspeedPitchFactorVibratorId:1e38_overspeedRollFactorVibratorId:-3e9_", d);
  EXPECT_EQ(d.overspeedPitchFactorVibratorId, 3);
  EXPECT_EQ(d.overspeedRollFactorVibratorId, 4);
  ASSERT_EQ(a->rigProblems.size(), 2u);
  EXPECT_TRUE(a->rigProblems[0].refused && a->rigProblems[1].refused);
  EXPECT_EQ(a->rigProblems[0].value, "1e38");
}

TEST_F(FlightRigValues, NegativeDragCoefficientIsHeldAtZero) {
  GAircraft::LabeledSurfaceDesc d;
  // The short key coefficientXDrag sets the coefficients of both flow directions, yet its one bad
  // value is reported once, not once for each field.
  a->applySurfaceKeys("w_surface_coefficientXDrag:-2_coefficientZLiftWhenXNegativeFlow:-2_", d);
  EXPECT_FLOAT_EQ(d.coefficientXDragWhenXPositiveFlow, 0);
  EXPECT_FLOAT_EQ(d.coefficientXDragWhenXNegativeFlow, 0);
  EXPECT_FLOAT_EQ(d.coefficientZLiftWhenXNegativeFlow, -2);  // lift may point either way
  ASSERT_EQ(a->rigProblems.size(), 1u);
  EXPECT_FALSE(a->rigProblems[0].refused);
}

TEST(FlightBodyValues, MassFromASceneFileIsRefusedWhenNotPositive) {
  struct C {
    const char* mass;
    float expected;
    const char* warning;
  } cases[] = {{"0.0", 1, "mass 0 refused"},
               {"-800.0", 1, "mass -800 refused"},
               {"1e-30", 1e-7f, "raised to"},
               {"800.0", 800, nullptr}};
  for (const C& c : cases) {
    engine::Engine engine;
    // Capturing starts before parsing, so warnings raised during parsing, building or the step are
    // all seen.
    engine::LogCapture capture;
    std::string error;
    auto file = engine::SceneFile::parse(withMass(c.mass), "LightPlane.json", error);
    ASSERT_TRUE(file) << error;
    engine::SceneLoadResult r = file->build(engine.activeScene());
    ASSERT_TRUE(r.ok()) << r.error;
    engine.step(0.02f);
    const auto* rb = r.roots.front()->getComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), c.expected) << c.mass;
    if (c.warning) {
      EXPECT_TRUE(capture.contains(c.warning)) << c.mass;
      EXPECT_TRUE(capture.contains("'LightPlane'")) << "the warning names the object";
    } else {
      EXPECT_EQ(capture.count(engine::LogLevel::Warning), 0) << c.mass;
    }
  }
}

TEST(FlightBodyValues, RigCheckExitsWithRefusedOnABadRig) {
  engine::Engine engine;
  const std::string bad = ::testing::TempDir() + "badmass.json";
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before the checker opens it.
  std::ofstream(bad) << withMass("-800.0");
  std::ostringstream out;
  EXPECT_EQ(rigcheck::checkFile(bad, out), rigcheck::Result::RefusedValue);
  EXPECT_NE(out.str().find("refused the body's mass"), std::string::npos) << out.str();

  // A bad name parameter, too.
  std::string text = lightPlane();
  const size_t at = text.find("propeller_drive_type:propeller_rpms:2500_");
  ASSERT_NE(at, std::string::npos);
  // 41 is the length of the searched name. Just the number in it changes, from 2500 to 1e18.
  text.replace(at, 41, "propeller_drive_type:propeller_rpms:1e18_");
  const std::string rpm = ::testing::TempDir() + "badrpm.json";
  std::ofstream(rpm) << text;
  // A fresh stream, so the first report cannot satisfy the search in the second.
  std::ostringstream out2;
  EXPECT_EQ(rigcheck::checkFile(rpm, out2), rigcheck::Result::RefusedValue);
  EXPECT_NE(out2.str().find("refused rpms:1e18 in propeller_drive_type:propeller_rpms:1e18_"),
            std::string::npos)
      << out2.str();
}

}  // namespace
}  // namespace game
