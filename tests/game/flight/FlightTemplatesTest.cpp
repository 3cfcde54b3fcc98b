// The two stock aircraft, assembled from their names and flown on a real physics world, and
// their content files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {
namespace {

using engine::Vector3;

// Builds the aeroplane and the helicopter, either through the builder functions or from their
// saved JSON, and steps the engine at 0.02 s to check which parts each one assembled and how it
// then flies. The fixture owns the engine and a key state with nothing held; the flight loops set
// the aircraft's inputs directly and read its position back after each step. One test writes the
// builders' output as text and compares it with the content files, so that both sources describe
// the same aircraft. The part counts are read only after a first step.
bool finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Without SKYWAY_SOURCE_DIR the path is relative to the working directory, so the tests must then
// be started from the source root.
std::string contentPath(const char* file) {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(root ? root : ".") + "/content/aircraft/" + file;
}

class FlightTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FlightInput::setSource(&keys);  // no keys held
  }
  // The source points into this fixture, so it is cleared before keys is destroyed.
  void TearDown() override { FlightInput::setSource(nullptr); }
  // Builds a content file into the active scene and returns its first root. Errors are recorded
  // without ending the test, and null comes back when the file cannot be read or holds no root, so
  // callers must assert on the result before using it.
  engine::GameObject* load(const char* file) {
    std::string error;
    auto scene = engine::SceneFile::read(contentPath(file), error);
    EXPECT_TRUE(scene) << error;
    if (!scene) return nullptr;
    engine::SceneLoadResult r = scene->build(engine.activeScene());
    EXPECT_TRUE(r.ok()) << r.error;
    return r.roots.empty() ? nullptr : r.roots.front();
  }
  // Flies the aeroplane hands-off at full throttle; returns the time it left the runway.
  float takeOff(engine::GameObject* plane, float seconds, float& climbAfter) {
    GAircraft* a = plane->getComponent<GAircraft>();
    a->globalDebugNodes = false;
    a->startPressed = true;
    // Stays -1 if the aircraft never rises above 3. A non-finite position returns -2 instead and
    // leaves climbAfter at 0.
    float liftoff = -1;
    climbAfter = 0;
    const int steps = static_cast<int>(seconds / 0.02f);
    for (int i = 0; i < steps; ++i) {
      engine.step(0.02f);
      const Vector3 p = plane->transform().position();
      // Leave at once: a NaN height compares false with 3 and would otherwise pass for an aircraft
      // that never left the ground.
      if (!finite(p)) return -2;
      // Only the first step above 3 sets the time, because liftoff is no longer negative
      // afterwards. A crossing at i = 500 gives 10 s.
      if (liftoff < 0 && p.y > 3) {
        liftoff = i * 0.02f;
        EXPECT_LT(p.z, 2800) << "still over the runway";
      }
    }
    climbAfter = plane->transform().position().y;
    return liftoff;
  }
  engine::Engine engine;
  FlightKeyState keys;
};

TEST_F(FlightTemplatesTest, AeroplaneRig) {
  engine::GameObject* plane = FlightTemplates::buildAeroplane({0, 1.05f, 0});
  GAircraft* a = plane->getComponent<GAircraft>();
  a->globalDebugNodes = false;
  engine.step(0.02f);
  EXPECT_EQ(a->labeled_surfaces_count, 17);
  EXPECT_EQ(a->labeled_surfacepivots_count, 12);
  EXPECT_EQ(a->labeled_surfacedrives_count, 2);
  EXPECT_EQ(a->labeled_surfacetrails_count, 1);
  EXPECT_EQ(a->labeled_surfacetrails[0]->surfaceId_int, 0);  // follows the left inner wing
  EXPECT_EQ(a->labeled_surfacemisc_count, 4);
  EXPECT_EQ(a->labeled_surfacedrives[0]->type, TDriveType::propeller);
  EXPECT_FLOAT_EQ(a->labeled_surfacedrives[0]->throttleRpmConversionRatio, 2500);
  EXPECT_FLOAT_EQ(a->labeled_surfacedrives[0]->bladeLength, 1.5f);
  EXPECT_EQ(a->labeled_surfacedrives[1]->type, TDriveType::sin);
  EXPECT_NEAR(a->center.z, 0, 1e-5);
}

TEST_F(FlightTemplatesTest, AeroplaneTakesOffFromTheRunwayAndClimbs) {
  FlightTemplates::buildRunway();
  engine::GameObject* plane = FlightTemplates::buildAeroplane({0, 1.05f, 0});
  GAircraft* a = plane->getComponent<GAircraft>();
  auto* rb = plane->getComponent<engine::Rigidbody>();
  float altitude = 0;
  const float liftoff = takeOff(plane, 50, altitude);
  // Only the non-finite mark stops the test here; -1, never airborne, fails the next check.
  ASSERT_NE(liftoff, -2) << "non-finite position";
  EXPECT_GT(liftoff, 5);  // it needs a take-off run
  EXPECT_LT(liftoff, 40);
  EXPECT_GT(altitude, 100);
  EXPECT_FALSE(a->isCrashed);
  EXPECT_GT(rb->velocity().z, 40);
  EXPECT_NEAR(a->inputThrottle_output, 1, 1e-3);
  // AeroplaneRig pins the conversion ratio at 2500 rpm, so at throttle 1 the propeller must have
  // come within 4 % of that.
  EXPECT_GT(a->labeled_surfacedrives[0]->drive_rpm, 2400);
  EXPECT_GT(a->gaugesAltimeter_output, 100);
  EXPECT_GT(a->labeled_surfacetrails_count, 0);
}

TEST_F(FlightTemplatesTest, HelicopterLiftsOffAndHoversUnderCollective) {
  FlightTemplates::buildRunway();
  engine::GameObject* heli = FlightTemplates::buildHelicopter({0, 0, 0});
  GAircraft* a = heli->getComponent<GAircraft>();
  a->globalDebugNodes = false;
  a->inputThrottleSource = GAircraft::TAxisSource::user;  // the test is the pilot
  auto* rb = heli->getComponent<engine::Rigidbody>();
  engine.step(0.02f);
  EXPECT_EQ(a->labeled_surfacedrives[0]->type, TDriveType::rotor_basic);
  // The extremes start far outside any expected height, so the first sample replaces both.
  float lowest = 1e9f, highest = -1e9f, tilt = 0, drift = 0;
  for (int i = 0; i < 2000; ++i) {
    const float t = i * 0.02f;
    // Height and climb rate from before the step steer the collective: 0.134 is what remains at 8
    // m with no climb, each metre too low adds 0.05 and each unit/s of climb takes off 0.1. At 6
    // m, rising at 1, that is 0.134 + 0.1 - 0.1 = 0.134.
    const float y = heli->transform().position().y;
    // Collective only: wait for the rotor to spin up, then hold 8 m.
    a->inputThrottle_output =
        t < 12
            ? 0.0f
            : engine::math::clamp(0.134f + 0.05f * (8 - y) - 0.1f * rb->velocity().y, 0.0f, 1.0f);
    engine.step(0.02f);
    const Vector3 p = heli->transform().position();
    ASSERT_TRUE(finite(p));
    // Stops a second short of the moment the collective may open, at 12 s.
    if (t < 11) {
      ASSERT_LT(p.y, 0.05f) << "no lift before the collective rises";
    }
    // The run lasts 2000 * 0.02 = 40 s and only the last ten seconds are judged, which leaves 18 s
    // after the collective opens to climb and settle. Drift is the horizontal distance from the
    // starting point at the origin, so height plays no part in it.
    if (t > 30) {
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
      tilt = std::max(tilt, engine::math::angle(heli->transform().up(), Vector3{0, 1, 0}));
      drift = std::max(drift, glm::length(Vector3{p.x, 0, p.z}));
    }
  }
  EXPECT_GT(lowest, 7);
  EXPECT_LT(highest, 9);
  EXPECT_LT(tilt, 5);
  EXPECT_LT(drift, 2);
  EXPECT_FALSE(a->isCrashed);
  EXPECT_GT(a->labeled_surfacedrives[0]->poweredFactor, 0.99f);
  EXPECT_GT(GPivot::getAnyPivot("drive1.rpm"), 250);
}

TEST_F(FlightTemplatesTest, ContentFilesMatchTheBuilders) {
  struct C {
    const char* file;
    engine::GameObject* (*build)(const Vector3&);
  } cases[] = {{"LightPlane.json", &FlightTemplates::buildAeroplane},
               {"Helicopter.json", &FlightTemplates::buildHelicopter}};
  for (const C& c : cases) {
    engine::GameObject* root = c.build(Vector3{0});
    std::string text, error;
    ASSERT_TRUE(engine::SceneFile::write(*root, text, error)) << error;
    // SKYWAY_UPDATE_CONTENT=1 rewrites the files after a change to the builders.
    if (std::getenv("SKYWAY_UPDATE_CONTENT")) std::ofstream(contentPath(c.file)) << text;
    // Read back after the optional rewrite, so an update run checks the file it has just written.
    // A file that cannot be opened leaves saved empty, and the comparison then fails against the
    // builder's text.
    std::ifstream in(contentPath(c.file));
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), text) << c.file;
  }
}

TEST_F(FlightTemplatesTest, LoadedContentAssemblesAndFlies) {
  FlightTemplates::buildRunway();
  engine::GameObject* plane = load("LightPlane.json");
  ASSERT_NE(plane, nullptr);
  plane->transform().setPosition({0, 1.05f, 0});
  engine::GameObject* heli = load("Helicopter.json");
  ASSERT_NE(heli, nullptr);
  // Both aircraft share one scene, so the helicopter stands 50 units to the side of the
  // aeroplane's run.
  heli->transform().setPosition({50, 0, 0});
  // Set here because takeOff switches the debug nodes off for the aeroplane only.
  GAircraft* h = heli->getComponent<GAircraft>();
  h->globalDebugNodes = false;
  engine.step(0.02f);
  GAircraft* a = plane->getComponent<GAircraft>();
  EXPECT_EQ(a->labeled_surfaces_count, 17);
  EXPECT_EQ(a->labeled_surfacepivots_count, 12);
  EXPECT_EQ(a->labeled_surfacedrives_count, 2);
  EXPECT_EQ(h->labeled_surfacedrives_count, 2);
  EXPECT_EQ(h->crashType, GAircraft::TCrashType::helicopter);
  float altitude = 0;
  const float liftoff = takeOff(plane, 45, altitude);
  // Both of takeOff's failure marks, -1 and -2, lie below 5 and fail here as well.
  EXPECT_GT(liftoff, 5);
  EXPECT_GT(altitude, 50);
}

}  // namespace
}  // namespace game
