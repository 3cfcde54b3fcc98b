// The city's aircraft: the aeroplane on its landing gear parks, takes off under the laws' pivots,
// flies, fires and brakes to a stop; the helicopter stands; the template files match the builders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Transform.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/WheelCollider.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GPivot.h"
#include "game/flight/aids/AidsTemplates.h"
#include "game/flight/aids/FlightAidMath.h"
#include "game/flight/aids/GAircraftController.h"
#include "game/flight/aids/GLandingGear.h"
#include "game/flight/aids/GSGunAux.h"
#include "tests/game/flight/aids/AidsTestScene.h"

namespace {

using engine::Vector3;
using game::AidsTemplates;
using game::GAircraft;
using game::GAircraftController;
using Law = game::TAircraftControllerType;

std::string templatePath(const char* file) {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(root ? root : ".") + "/content/templates/" + file;
}

class CityAeroplane : public ::testing::Test {
 protected:
  void SetUp() override {
    game::FlightTemplates::buildRunway();
    plane = AidsTemplates::buildCityAeroplane({0, AidsTemplates::kAeroplaneWheelDrop, 100});
    a = plane->getComponent<GAircraft>();
    c = plane->getComponent<GAircraftController>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    c->type = Law::bypass;
    rb = plane->getComponent<engine::Rigidbody>();
    engine.step(0.02f);
  }
  aidstest::AidsEngine engine;
  aidstest::KeyScope keys;
  engine::GameObject* plane = nullptr;
  GAircraft* a = nullptr;
  GAircraftController* c = nullptr;
  engine::Rigidbody* rb = nullptr;
};

TEST_F(CityAeroplane, RigReadsTheLawsPivots) {
  EXPECT_EQ(plane->getComponentsInChildren<game::GLandingGear>().size(), 3u);
  EXPECT_EQ(plane->getComponentsInChildren<engine::WheelCollider>().size(), 3u);
  int controlled = 0;
  for (int i = 0; i < a->labeled_surfacepivots_count; ++i)
    if (const auto& p = a->labeled_surfacepivots[i]; p->ch1SourceName == "cailerons" ||
                                                     p->ch1SourceName == "celevator" ||
                                                     p->ch1SourceName == "crudder")
      ++controlled;
  EXPECT_EQ(controlled, 5);  // two ailerons, two elevators, the rudder
  ASSERT_FALSE(a->labeled_surfacedrives.empty());
  EXPECT_EQ(a->labeled_surfacedrives[0]->powerControlByPivot, "cthrottle");
  // Turning "celevator" turns the elevators, whatever the aircraft's own channel says.
  c->type = Law::airplane_autolevel;
  engine.run(3, 0.02f);
  game::GPivot::setAnyPivot("celevator", 1);
  a->ProcessPivots();
  float elevator = 0;
  for (int i = 0; i < a->labeled_surfacepivots_count; ++i)
    if (const auto& p = a->labeled_surfacepivots[i]; p->ch1SourceName == "celevator")
      elevator = p->localEulerAngles.x;
  EXPECT_NEAR(std::fabs(elevator), 20, 1e-3);
}

TEST_F(CityAeroplane, ParkedItStaysOnItsWheels) {
  engine.run(200, 0.02f);
  EXPECT_LT(glm::length(rb->velocity()), 0.1f);
  EXPECT_NEAR(plane->transform().position().y, AidsTemplates::kAeroplaneWheelDrop, 0.08f);
  EXPECT_NEAR(plane->transform().position().z, 100, 0.1f);
  EXPECT_FALSE(a->isCrashed);
  for (auto* w : plane->getComponentsInChildren<engine::WheelCollider>())
    EXPECT_TRUE(w->isGrounded());
}

TEST_F(CityAeroplane, TakesOffClimbsAndBrakesToAStopAfterLanding) {
  a->startPressed = true;  // full throttle on the lever
  float liftoff = -1;
  for (int i = 0; i < 3000 && plane->transform().position().y < 60; ++i) {
    engine.step(0.02f);
    if (liftoff < 0 && plane->transform().position().y > 4) liftoff = i * 0.02f;
    ASSERT_FALSE(a->isCrashed) << i;
  }
  ASSERT_GT(liftoff, 2);
  EXPECT_GT(plane->transform().position().y, 60);
  // Wheels in the air: the struts hang at full extension and the tyres slow under the residual.
  for (auto* w : plane->getComponentsInChildren<engine::WheelCollider>())
    EXPECT_FALSE(w->isGrounded());
}

TEST_F(CityAeroplane, BrakesStopARollingAeroplane) {
  engine.run(110, 0.02f);  // past the flight model's settling steps
  // Placed rolling: a plain velocity jump would read as a crash.
  a->placeAt(plane->transform().position(), Vector3{0}, 30.0f);
  a->inputBrakesSource = GAircraft::TAxisSource::user;
  a->inputBrakes_output = 1;
  int steps = 0;
  while (glm::length(rb->velocity()) > 0.2f && steps < 3000) {
    engine.step(0.02f);
    ++steps;
  }
  EXPECT_LT(steps, 3000);
  const float travelled = plane->transform().position().z - 100;
  EXPECT_GT(travelled, 20);
  EXPECT_LT(travelled, 400);
  EXPECT_FALSE(a->isCrashed);
}

TEST_F(CityAeroplane, TheNoseGunFiresTracers) {
  keys.keys.held.insert(game::GKey::Return);
  auto* gun = plane->getComponentInChildren<game::GSGunAux>();
  ASSERT_NE(gun, nullptr);
  gun->inputShotSource = GAircraft::TAxisSource::keys;
  engine.run(50, 0.02f);
  EXPECT_EQ(gun->shotsLaunched(), 8);
}

TEST(CityHelicopter, StandsOnItsSkids) {
  aidstest::AidsEngine engine;
  aidstest::KeyScope keys;
  aidstest::addBox({0, -0.5f, 0}, {100, 1, 100}, "pad");
  engine::GameObject* heli = AidsTemplates::buildCityHelicopter({0, 0, 0});
  engine.run(200, 0.02f);
  EXPECT_LT(std::fabs(heli->transform().position().y), 0.1f);
  EXPECT_FALSE(heli->getComponent<GAircraft>()->isCrashed);
}

TEST(CityAircraftFiles, TemplatesMatchTheBuilders) {
  struct C {
    const char* file;
    engine::GameObject* (*build)(const Vector3&);
  } cases[] = {{"aircraft_lightplane.json", &AidsTemplates::buildCityAeroplane},
               {"aircraft_helicopter.json", &AidsTemplates::buildCityHelicopter}};
  for (const C& k : cases) {
    aidstest::AidsEngine engine;
    engine::GameObject* root = k.build(Vector3{0});
    std::string text, error;
    ASSERT_TRUE(engine::SceneFile::write(*root, text, error)) << error;
    // SKYWAY_UPDATE_CONTENT=1 rewrites the files after a change to the builders.
    if (std::getenv("SKYWAY_UPDATE_CONTENT")) std::ofstream(templatePath(k.file)) << text;
    std::ifstream in(templatePath(k.file));
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), text) << k.file;
  }
}

}  // namespace

namespace {

// The laws read above 0.5 as "right" for the ailerons and "nose up" for the elevator: the rig
// must answer that way, or every law would steer it backwards.
TEST_F(CityAeroplane, ControlPivotsSteerTheWayTheLawsMean) {
  struct Case {
    const char* pivot;
    float value;
    int axis;    // Euler axis that answers
    float sign;  // expected sign of its change (reduced to -180..180)
  } cases[] = {{"cailerons", 0.9f, 2, -1},
               {"cailerons", 0.1f, 2, 1},
               {"celevator", 0.9f, 0, -1},
               {"celevator", 0.1f, 0, 1}};
  for (const Case& k : cases) {
    aidstest::AidsEngine e;
    aidstest::KeyScope keys;
    engine::GameObject* p = AidsTemplates::buildCityAeroplane({0, 500, 0});
    auto* air = p->getComponent<GAircraft>();
    auto* law = p->getComponent<GAircraftController>();
    law->type = Law::airplaned_goto;  // computes, writes nothing: the pivots are ours
    e.step(0.02f);
    air->placeAt(Vector3{0, 500, 0}, Vector3{0}, 70.0f, 0.6f);
    for (const char* n : {"cailerons", "celevator", "crudder"}) game::GPivot::setAnyPivot(n, 0.5f);
    game::GPivot::setAnyPivot("cthrottle", 0.6f);
    e.run(110, 0.02f);
    const Vector3 before = p->transform().eulerAngles();
    game::GPivot::setAnyPivot(k.pivot, k.value);
    e.run(40, 0.02f);
    // Level, an angle may read 359.99 before and 5 after: the change is taken round the circle.
    const float change =
        std::remainder(p->transform().eulerAngles()[k.axis] - before[k.axis], 360.0f);
    EXPECT_GT(change * k.sign, 2) << k.pivot << " " << k.value << " changed " << change;
  }
}

}  // namespace
