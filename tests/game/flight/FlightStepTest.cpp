// The aircraft step: settling, order, pause, crash state and placement, on a real physics world.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {
namespace {

using engine::Vector3;

// Runs an aircraft on a rigid body inside a live engine and reads back its public state and the
// body's motion after a known number of steps. Cases attach drives, surfaces and pivots as child
// nodes whose names carry the parameters, set inputs directly on the aircraft, then step. The
// first hundred steps are a settling phase without forces, so cases about forces run past it or
// zero simulationFirstFrames. FlightCrash extends the fixture with gravity and a ground box for
// impacts.
class FlightStep : public ::testing::Test {
 protected:
  void SetUp() override {
    FlightInput::setSource(&keys);
    root = engine::GameObject::create("plane");
    root->transform().setPosition({0, 50, 0});
    rb = root->addComponent<engine::Rigidbody>();
    rb->setMass(100);
    // Without gravity, a change in the body's velocity comes from the flight model, which lets
    // cases compare against exact zero. Cases that need falling switch it back on.
    rb->setUseGravity(false);
    root->addComponent<engine::BoxCollider>();
    a = root->addComponent<GAircraft>();
    a->globalDebugNodes = false;
    a->inputThrottleSource = GAircraft::TAxisSource::user;
  }
  // The input source is a pointer to the fixture's keys, which die with it, so it has to be
  // cleared here.
  void TearDown() override { FlightInput::setSource(nullptr); }
  engine::Engine engine;
  FlightKeyState keys;
  engine::GameObject* root = nullptr;
  engine::Rigidbody* rb = nullptr;
  GAircraft* a = nullptr;
};

TEST_F(FlightStep, HundredSettlingStepsThenForces) {
  FlightTemplates::node(*root, "e_drive_type:basic_throttleRpmConversionFilter:1_", Vector3{0});
  a->inputThrottle_output = 1;  // a basic drive pushes with its rpm: 1 unit of force
  for (int i = 0; i < 100; ++i) {
    engine.step(0.02f);
    ASSERT_FALSE(a->GAircraftDropPointVelocity);  // cleared at the step's end
    ASSERT_FALSE(a->simulationForcesActive) << i;
    ASSERT_EQ(a->bodyVelocity, (Vector3{0}));
  }
  // Exact zero is expected although the throttle was fully open throughout: settling withholds the
  // force, it does not merely weaken it.
  EXPECT_EQ(glm::length(rb->velocity()), 0);
  EXPECT_FALSE(a->simulationFirstFrames_complete);
  // Step 101 is the first with forces, and the completion flag changes in that same step.
  engine.step(0.02f);
  EXPECT_TRUE(a->simulationFirstFrames_complete);
  EXPECT_TRUE(a->simulationForcesActive);
  // One step of 1 unit on 100 units of mass: 0.0002 units/s forward.
  EXPECT_NEAR(rb->velocity().z, 1.0f / 100 * 0.02f, 1e-6);
}

TEST_F(FlightStep, DrivesRunBeforePivotsInTheSameStep) {
  // With the conversion filter at 1 the drive has its full 600 rpm from the first step, which
  // makes the angle after three steps exact. It turns during settling too; only forces are
  // withheld then.
  FlightTemplates::node(*root, "e_drive_type:basic_rpms:600_throttleRpmConversionFilter:1_",
                        Vector3{0});
  engine::GameObject* spinner =
      FlightTemplates::node(*root, "s_pivot_fwd_axis1:engine_", Vector3{0});
  a->inputThrottle_output = 1;
  engine.run(3, 0.02f);
  // 600 rpm = 10 turns/s; 3 steps of 0.02 s = 0.6 turns = 216 degrees, seen by the pivot now.
  EXPECT_NEAR(a->gaugesShaft_output, 216, 1e-2);
  // The registry holds turns where the gauge holds degrees: 0.6 * 360 = 216.
  EXPECT_NEAR(GPivot::getAnyPivot("engine"), 0.6f, 1e-5);
  // This is what proves the order. If pivots ran first, they would still show the angle of the
  // step before, 0.4 turns or 144 degrees.
  EXPECT_NEAR(a->labeled_surfacepivots[0]->localEulerAngles.z, 216, 1e-2);
  EXPECT_NEAR(spinner->transform().localEulerAngles().z, 216, 1e-1);
  EXPECT_NEAR(GPivot::getAnyPivot("engine.rpm"), 600, 1e-3);
  EXPECT_NEAR(a->gaugesRpm_output, 600 * 0.25f, 1e-1);
}

TEST_F(FlightStep, PhysicsPauseFreezesTheBodyAndReleasesItOnce) {
  engine.run(2, 0.02f);
  *GAircraft::isPhysicsPaused = true;
  engine.step(0.02f);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_TRUE(a->wasPaused);
  // Taken after the step in which the pause took hold, so the five steps that follow must leave it
  // untouched.
  const int frames = a->simulationFirstFrames;
  engine.run(5, 0.02f);
  EXPECT_EQ(a->simulationFirstFrames, frames);  // the flight model stands still
  *GAircraft::isPhysicsPaused = false;
  engine.step(0.02f);
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_FALSE(a->wasPaused);
}

TEST_F(FlightStep, SimulationPauseStopsOnlyTheFlightModel) {
  // Gravity is what shows that physics goes on while the flight model is stopped.
  rb->setUseGravity(true);
  engine.run(2, 0.02f);
  *GAircraft::isSimulationPaused = true;
  const int frames = a->simulationFirstFrames;
  engine.run(10, 0.02f);
  EXPECT_EQ(a->simulationFirstFrames, frames);
  EXPECT_FALSE(rb->isKinematic());
  // Twelve steps of 0.02 s are 0.24 s of falling, so an average pull of about 4.2 units/s² is
  // already enough to pass this bound.
  EXPECT_LT(rb->velocity().y, -1.0f);  // the body keeps falling under gravity
  *GAircraft::isSimulationPaused = false;
  engine.step(0.02f);
  // The settling counter runs downwards, one per step, and resumes where the pause left it.
  EXPECT_EQ(a->simulationFirstFrames, frames - 1);
}

struct PlaceCase {
  const char* form;
  // Receives the aircraft and a reference object, so forms taking a pose and forms taking an
  // object share one table.
  std::function<bool(GAircraft&, engine::GameObject&)> call;
  // When false, the body must keep its old velocity and the speed column is not read;
  // throttleApplied works the same way for throttle.
  bool speedApplied;
  float speed;
  bool throttleApplied;
  float throttle;
};

TEST_F(FlightStep, PlacementForms) {
  FlightTemplates::node(*root, "e_drive_type:basic_rpms:100_", Vector3{0});
  engine.step(0.02f);
  engine::GameObject* ref = engine::GameObject::create("ref");
  // The same pose as p and e below, so one set of checks fits both kinds of form.
  ref->transform().setPosition({5, 60, 7});
  ref->transform().setEulerAngles({0, 90, 0});
  const Vector3 p{5, 60, 7}, e{0, 90, 0};
  using G = GAircraft;
  using O = engine::GameObject;
  // Forms with bool flags apply what is flagged, and a flagged value left out counts as 0. Forms
  // with bare numbers decide by value: speeds of 0.02 and -4 are applied but 0.005 is not, and
  // throttles of 0.7 and 1 are applied but 1.5 is not.
  const PlaceCase cases[] = {
      {"6 args", [&](G& g, O&) { return g.placeAt(p, e, true, 12.0f, true, 0.5f); }, true, 12, true,
       0.5f},
      {"ref 5", [&](G& g, O& r) { return g.placeAt(r, true, 12.0f, true, 0.5f); }, true, 12, true,
       0.5f},
      {"4 args", [&](G& g, O&) { return g.placeAt(p, e, true, 12.0f); }, true, 12, false, 0},
      {"ref 3", [&](G& g, O& r) { return g.placeAt(r, true, 12.0f); }, true, 12, false, 0},
      {"5 args", [&](G& g, O&) { return g.placeAt(p, e, true, 12.0f, true); }, true, 12, true, 0},
      {"ref 4", [&](G& g, O& r) { return g.placeAt(r, true, 12.0f, true); }, true, 12, true, 0},
      {"speed 0", [&](G& g, O&) { return g.placeAt(p, e, true, true, 0.25f); }, true, 0, true,
       0.25f},
      {"ref speed 0", [&](G& g, O& r) { return g.placeAt(r, true, true, 0.25f); }, true, 0, true,
       0.25f},
      {"rule", [&](G& g, O&) { return g.placeAt(p, e, 0.02f, 0.7f); }, true, 0.02f, true, 0.7f},
      {"rule small", [&](G& g, O&) { return g.placeAt(p, e, 0.005f, 1.5f); }, false, 0, false, 0},
      {"ref rule", [&](G& g, O& r) { return g.placeAt(r, 3.0f, 1.0f); }, true, 3, true, 1},
      {"speed only", [&](G& g, O&) { return g.placeAt(p, e, -4.0f); }, true, -4, false, 0},
      {"ref speed only", [&](G& g, O& r) { return g.placeAt(r, 0.005f); }, false, 0, false, 0},
      {"2 args", [&](G& g, O&) { return g.placeAt(p, e); }, false, 0, false, 0},
      {"ref", [&](G& g, O& r) { return g.placeAt(r); }, false, 0, false, 0},
  };
  for (const PlaceCase& c : cases) {
    root->transform().setPosition({0, 50, 0});
    root->transform().setRotation(engine::math::kIdentity);
    // The starting velocity, throttle and rpm differ from every value the table expects, so an
    // untouched field can be told from one that was set.
    rb->setVelocity({0, 0, -9});
    rb->setAngularVelocity({0, 1, 0});
    a->inputThrottle_internal = a->inputThrottle_internal2 = 0.9f;
    a->labeled_surfacedrives[0]->drive_rpm = 55;
    // No step runs between rows, and the flag is otherwise cleared at a step's end, so it is reset
    // by hand.
    a->GAircraftDropPointVelocity = false;
    ASSERT_TRUE(c.call(*a, *ref)) << c.form;
    EXPECT_TRUE(a->GAircraftDropPointVelocity) << c.form;
    EXPECT_NEAR(root->transform().position().x, 5, 1e-4) << c.form;
    EXPECT_NEAR(root->transform().forward().x, 1, 1e-4) << c.form;  // yaw 90: forward is +X
    if (c.speedApplied) {
      // The speed is laid along the new heading, which is +X after the turn.
      EXPECT_NEAR(rb->velocity().x, c.speed, 1e-4) << c.form;
      EXPECT_NEAR(rb->velocity().z, 0, 1e-4) << c.form;
      EXPECT_EQ(rb->angularVelocity(), (Vector3{0})) << c.form;
    } else {
      // Without a speed, the velocity keeps its world direction even though the body has been
      // turned.
      EXPECT_NEAR(rb->velocity().z, -9, 1e-4) << c.form;
    }
    if (c.throttleApplied) {
      EXPECT_FLOAT_EQ(a->inputThrottle_internal, c.throttle) << c.form;
      EXPECT_FLOAT_EQ(a->inputThrottle_internal2, c.throttle) << c.form;
      // The drive's rpm jumps with the throttle at once, without a step: at rpms:100 a throttle of
      // 0.5 gives 50.
      EXPECT_FLOAT_EQ(a->labeled_surfacedrives[0]->drive_rpm, 100 * c.throttle) << c.form;
    } else {
      EXPECT_FLOAT_EQ(a->inputThrottle_internal, 0.9f) << c.form;
      EXPECT_FLOAT_EQ(a->labeled_surfacedrives[0]->drive_rpm, 55) << c.form;
    }
  }
}

TEST_F(FlightStep, PlacementStepSeesNoVelocityHistory) {
  FlightTemplates::node(*root, "w_surface_", Vector3{0}, {2, 0.1f, 1});
  // Ten steps more than settling needs, so missing lift below cannot be blamed on settling.
  engine.run(110, 0.02f);
  a->placeAt(Vector3{0, 80, 0}, Vector3{0}, 40.0f);
  engine.step(0.02f);
  // The body already moves at 40, but the first step after a placement has no earlier position to
  // compare with and works with zero, so the jump is not mistaken for speed. Lift returns on the
  // second step.
  EXPECT_EQ(a->bodyVelocity, (Vector3{0}));
  EXPECT_EQ(glm::length(a->labeled_surfaces[0]->lift), 0);
  engine.step(0.02f);
  EXPECT_NEAR(a->bodyVelocity.z, 40, 0.5f);
  EXPECT_GT(a->labeled_surfaces[0]->lift.y, 0);
}

TEST_F(FlightStep, NitroSoundFollowsTheMultiplierAndFallsSilentWhenPaused) {
  auto* sound = engine::GameObject::create("sound_nitro")->addComponent<engine::AudioSource>();
  // The source is picked up by its object's name during this step; the sound object is not
  // attached to the plane.
  engine.step(0.02f);
  ASSERT_EQ(a->inputThrottleNitroSoundSource.get(), sound);
  a->kThrottle_ntr_multiplier = 1.5f;
  a->kThrottle_ntr_time = 1;  // a shot is running
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(sound->volume(), 0.5f);  // read before this step's input update
  *GAircraft::isSimulationPaused = true;
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(sound->volume(), 0);
}

TEST_F(FlightStep, HoldingZSuppressesSurfaceForces) {
  FlightTemplates::node(*root, "w_surface_", Vector3{0}, {4, 0.1f, 1});
  engine.run(101, 0.02f);
  keys.held = {GKey::Z};
  a->placeAt(Vector3{0, 50, 0}, Vector3{0}, 30.0f);
  engine.run(5, 0.02f);
  // Exact zero works as proof because gravity is off and the plane was placed flying level.
  EXPECT_EQ(rb->velocity().y, 0);
  EXPECT_GT(a->labeled_surfaces[0]->lift.y, 0);  // computed, just not applied
  keys.held.clear();
  engine.run(5, 0.02f);
  EXPECT_GT(rb->velocity().y, 0);
}

TEST_F(FlightStep, HelicopterCrashSwitchesForcesOffAirplaneCrashDoesNot) {
  FlightTemplates::node(*root, "e_drive_type:basic_throttleRpmConversionFilter:1_", Vector3{0});
  a->inputThrottle_output = 1;
  engine.run(101, 0.02f);
  // Set by hand, so the step's reaction to a crash is tested without needing an impact.
  a->isCrashed = true;
  a->crashType = GAircraft::TCrashType::airplane;
  engine.step(0.02f);
  EXPECT_TRUE(a->simulationForcesActive);
  // An airplane crash cuts the engine although the throttle is still open, while forces as a whole
  // stay active. A helicopter crash ends those as well.
  EXPECT_EQ(a->total_engine_force, 0);
  a->crashType = GAircraft::TCrashType::helicopter;
  engine.step(0.02f);
  EXPECT_FALSE(a->simulationForcesActive);
}

class FlightCrash : public FlightStep {
 protected:
  void SetUp() override {
    // Must come first: it creates the body that the next line changes.
    FlightStep::SetUp();
    rb->setUseGravity(true);
    ground = engine::GameObject::create("ground");
    // The box is one unit high and centred half a unit down, which puts its top at y = 0.
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->setSize({100, 1, 100});
  }
  engine::GameObject* ground = nullptr;
};

TEST_F(FlightCrash, HardImpactCrashesAndAGentleTouchdownDoesNot) {
  struct C {
    float height, sink;
    bool crashed;
  } cases[] = {{0.6f, 1.0f, false}, {0.8f, 2.5f, false}, {5.0f, 25.0f, true}};
  // Skips settling; the 60 steps given to the first row would otherwise all fall inside it.
  a->simulationFirstFrames = 0;
  for (const C& c : cases) {
    a->isCrashed = false;
    // A placement restarts the velocity history, so setting the speed is not itself an impact.
    a->placeAt(Vector3{0, c.height, 0}, Vector3{0});
    // Set after placing, since this form of placeAt leaves the velocity alone and the previous
    // row's would remain.
    rb->setVelocity({0, -c.sink, 0});
    engine.run(60, 0.02f);
    EXPECT_EQ(a->isCrashed, c.crashed) << c.sink;
    EXPECT_LT(root->transform().position().y, 0.6f) << c.sink;  // it did reach the ground
  }
}

TEST_F(FlightCrash, IgnoreWindowSkipsTheCheck) {
  a->simulationFirstFrames = 0;
  a->placeAt(Vector3{0, 2, 0}, Vector3{0});
  rb->setVelocity({0, -25, 0});
  // Opened just before the fall: two units at 25 units/s take about 0.08 s. The same sink speed
  // does count as a crash in the case above.
  a->ignore_check_simulation_broken();
  engine.run(20, 0.02f);  // 0.4 s: the impact falls inside the one-second window
  EXPECT_FALSE(a->isCrashed);
  // Shows that the ground was reached, so the missing crash is not simply a missing impact.
  EXPECT_LT(root->transform().position().y, 0.6f);
}

}  // namespace
}  // namespace game
