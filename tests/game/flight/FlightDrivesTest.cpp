// Drives: speed curves, outputs, shaft and the values they publish.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/FlightInput.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {
namespace {

using engine::Vector3;

// Spins single drives of an aircraft by hand and checks the speed, shaft, output and registry
// values that result. The fixture builds a body without gravity; drive() attaches a node whose
// name carries the drive's parameters and steps the engine once, after which the drive's record
// can be read. A test then sets throttle, shaft or velocity and mostly calls ProcessDrives
// directly, so that one call is one step. Shaft position and speed are read back through the
// GPivot registry.
class FlightDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    FlightInput::setSource(&keys);
    root = engine::GameObject::create("plane");
    rb = root->addComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
    rb->setMass(1000);
    root->addComponent<engine::BoxCollider>();
    a = root->addComponent<GAircraft>();
    a->globalDebugNodes = false;
  }
  // The source points at the fixture's own key state, so it is cleared before that member is
  // destroyed.
  void TearDown() override { FlightInput::setSource(nullptr); }
  GAircraft::LabeledSurfaceDriveDesc& drive(const char* name) {
    FlightTemplates::node(*root, name, Vector3{0});
    // The aircraft picks the new node up during a step. That step can already move the drive, so
    // tests that need a known start set speed or shaft themselves.
    engine.step(0.02f);
    return *a->labeled_surfacedrives[0];
  }
  engine::Engine engine;
  FlightKeyState keys;
  engine::GameObject* root = nullptr;
  engine::Rigidbody* rb = nullptr;
  GAircraft* a = nullptr;
};

TEST_F(FlightDrives, BasicDriveClosesHalfAPercentOfTheGapPerStep) {
  auto& d = drive("e_drive_");
  d.drive_rpm = 0;
  a->inputThrottle_output = 1;
  a->ProcessDrives();
  EXPECT_NEAR(d.drive_rpm, 0.005f, 1e-7);
  a->ProcessDrives();
  EXPECT_NEAR(d.drive_rpm, 0.005f + 0.995f * 0.005f, 1e-7);
  EXPECT_FLOAT_EQ(d.drive_output, d.drive_rpm);
}

// A filter of 1 closes the whole gap in one call, so every check below reads the target speed
// itself and not a point on the way to it.
TEST_F(FlightDrives, ThrottleAboveOneUsesTheAfterburner) {
  auto& d = drive("e_drive_throttleRpmConversionFilter:1_");
  a->inputThrottle_output = 1.5f;
  a->ProcessDrives();
  EXPECT_NEAR(d.drive_rpm, 1.2f, 1e-5);  // 1 + (1.4 - 1) * 0.5
  a->inputThrottle_output = 0.5f;
  d.throttleIdle = 0.2f;
  a->ProcessDrives();
  EXPECT_NEAR(d.drive_rpm, 0.6f, 1e-5);  // 0.2 + (1 - 0.2) * 0.5
  a->kThrottle_ntr_multiplier = 2;       // nitro doubles the engine speed
  a->ProcessDrives();
  EXPECT_NEAR(d.drive_rpm, 1.2f, 1e-5);
}

TEST_F(FlightDrives, PropellerNeverReversesItsInflow) {
  auto& d = drive("p_drive_type:propeller_rpms:1000_throttleRpmConversionFilter:1_");
  a->inputThrottle_output = 1;
  a->kdrag = 1;
  rb->setVelocity({0, 0, 0});
  a->ProcessDrives();
  // The blades' pitch speed: 1000 * 0.5 * pi / 60 is about 26.18, and times cos 70 degrees about
  // 8.95.
  const float vn = 1000 * 0.5f * engine::math::kPi / 60 * std::cos(70 * engine::math::kDeg2Rad);
  EXPECT_NEAR(a->prop_vn, vn, 1e-3);
  EXPECT_NEAR(a->prop_vnd, vn, 1e-3);
  // Thrust per squared speed, about 0.135; at a standstill that gives 0.135 * 8.95^2, roughly
  // 10.8.
  const float o = std::cos(1 * engine::math::kDeg2Rad) * 0.5f * 0.5f * 0.2f * 0.9f * 3;
  EXPECT_NEAR(d.drive_output, o * vn * vn, 1e-2);
  EXPECT_NEAR(d.bladeWashSpeed, vn, 1e-3);
  // Half the pitch speed as inflow leaves the other half to push with.
  rb->setVelocity({0, 0, vn * 0.5f});
  a->ProcessDrives();
  EXPECT_NEAR(a->prop_vnd, vn * 0.5f, 1e-3);
  // Thrust fades to nothing as the inflow reaches the blades' pitch speed and stays at nothing
  // past it: no reversal, and no jump back to the standing thrust.
  struct Case {
    float inflow;  // share of the pitch speed
    float vnd;     // share of the pitch speed left to push
  } cases[] = {{0.99f, 0.01f}, {1.0f, 0}, {1.01f, 0}, {3, 0}};
  for (const Case& k : cases) {
    rb->setVelocity({0, 0, vn * k.inflow});
    a->ProcessDrives();
    EXPECT_NEAR(a->prop_vnd, vn * k.vnd, 1e-3) << k.inflow;
    // The difference has to be cut off at zero before it is squared. At three times the pitch
    // speed it would be -2 * vn, and its square would give four times the standing thrust with a
    // positive sign, which the check for a non-negative output alone would miss.
    EXPECT_NEAR(d.drive_output, o * a->prop_vnd * a->prop_vnd, 1e-3) << k.inflow;
    EXPECT_GE(d.drive_output, 0) << k.inflow;
  }
}

TEST_F(FlightDrives, ShaftWrapsAndPublishesUnderItsPivotId) {
  auto& d = drive("e_drive_pivotId:prop_");
  d.drive_shaft = 3600000 - 0.001f;
  d.drive_rpm = 600;
  a->inputThrottle_output = 0;
  d.throttleRpmConversionFilter = 0;  // hold the speed
  a->ProcessDrives();
  // The shaft counts turns, and 600 rpm over 0.02 s adds 0.2. Near 3600000 neighbouring floats lie
  // 0.25 apart, so the result is checked against a range and not against 0.2.
  EXPECT_LT(d.drive_shaft, 1.0f);  // 10 turns/s for 0.02 s, past the wrap
  EXPECT_GT(d.drive_shaft, 0.1f);
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("prop"), d.drive_shaft);
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("prop.rpm"), 600);
}

TEST_F(FlightDrives, SineDrivePublishesTheSineOfItsShaft) {
  auto& d = drive("s_drive_type:sin_pivotId:wave_");
  d.drive_shaft = 1;
  d.drive_rpm = 0;
  a->ProcessDrives();
  // Compared with the shaft as it stands after the call, since the call may advance it from 1
  // before the sine is taken.
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("wave"), std::sin(d.drive_shaft));
  EXPECT_EQ(d.drive_output, 0);
  EXPECT_FLOAT_EQ(GPivot::getAnyPivot("wave.rpm"), 0);  // sin and cos publish no speed
}

TEST_F(FlightDrives, Rotor2DrivesOnlySpin) {
  // For rotor2 the rpms key sets the theoretical target and leaves the conversion ratio at 1, so
  // the speed settles at 50 * 1 and not at 50 * 100.
  auto& d = drive("r_drive_type:rotor2_rpms:100_throttleMax:50_throttleRpmConversionFilter:1_");
  engine.run(110, 0.02f);
  EXPECT_NEAR(d.drive_rpm, 50, 1e-3);  // throttleMax x ratio, whatever the throttle
  EXPECT_GT(d.drive_shaft, 0);
  EXPECT_EQ(glm::length(rb->velocity()), 0);
}

// Full throttle with a filter of 1 would bring the speed to 1 in this one call, so the zeros can
// come only from the crash flag.
TEST_F(FlightDrives, CrashHoldsSpeedsAndTotalAtZero) {
  auto& d = drive("e_drive_throttleRpmConversionFilter:1_");
  a->inputThrottle_output = 1;
  a->isCrashed = true;
  a->ProcessDrives();
  EXPECT_EQ(d.drive_rpm, 0);
  EXPECT_EQ(d.drive_shaft, 0);
  EXPECT_EQ(a->total_engine_force, 0);
}

TEST_F(FlightDrives, BasicRotorForcesStayWithinTheirClamps) {
  auto& d = drive("m_drive_preset:attackHelicopter_");
  // engine.run also processes input; with the user source the throttle output stays as set here
  // for the whole run.
  a->inputThrottleSource = GAircraft::TAxisSource::user;
  a->inputThrottle_output = 1;
  a->inputAilerons_output = 1;
  a->inputElevator_output = 0;
  a->inputRudder_output = 1;
  rb->setAngularVelocity({0, 0, 3});  // a fast roll
  root->transform().setEulerAngles({0, 0, 80});
  engine.run(300, 0.02f);
  const float m = rb->mass();
  // The limit scales with mass: 0.1 * 1000 = 100, plus a little room for rounding.
  EXPECT_LE(std::fabs(a->engine_force_roll_filtered), 0.1f * m + 1e-3f);
  EXPECT_TRUE(std::isfinite(a->engine_force_pitch_filtered));
  EXPECT_GT(d.poweredFactor, 0.5f);
  EXPECT_TRUE(std::isfinite(rb->velocity().x + rb->velocity().y + rb->velocity().z));
  // This drive's name has no pivotId, so its speed is published under the default name drive1.
  EXPECT_GT(GPivot::getAnyPivot("drive1.rpm"), 0);
}

TEST_F(FlightDrives, EngineSpeedMeshesSwapAtTheirThreshold) {
  auto* still =
      FlightTemplates::node(*root, "still_enginelospeed_pivotId:prop_rpmThreshold:300_", Vector3{0})
          ->addComponent<engine::MeshRenderer>();
  auto* disc =
      FlightTemplates::node(*root, "disc_enginehispeed_pivotId:prop_rpmThreshold:300_", Vector3{0})
          ->addComponent<engine::MeshRenderer>();
  // The step lets the aircraft find both nodes before their threshold is tested.
  engine.step(0.02f);
  struct C {
    float rpm;
    bool still, disc;
  } cases[] = {{0, true, false}, {299, true, false}, {300, false, true}, {5000, false, true}};
  for (const C& c : cases) {
    // No drive exists in this test, so nothing overwrites the speed written here. 299 and 300 pin
    // the border: the threshold itself already counts as high speed.
    GPivot::setAnyPivot("prop.rpm", c.rpm);
    a->ProcessDrives();
    EXPECT_EQ(still->enabled(), c.still) << c.rpm;
    EXPECT_EQ(disc->enabled(), c.disc) << c.rpm;
  }
}

}  // namespace
}  // namespace game
