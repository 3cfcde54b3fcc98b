/*
 * Keeps the saved vehicle templates in step with the code that builds them, and proves that the
 * saved files drive. The first test writes each built vehicle to text and compares it with its
 * file. The others load files through the template library, place copies on a flat ground, hand
 * them to the player and steer through the shared control flags. Those flags belong to the engine
 * and not to a vehicle, so each test sets the throttle back before going on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/anim/TweenService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"
#include "engine/io/SceneFile.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/VehicleTemplates.h"
#include "kits/driving/BikePhysics.h"
#include "kits/driving/CarPhysics.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/TrafficSystem.h"
#include "kits/shooter/Projectile.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Uses the source folder from the environment when it is set, and otherwise the current directory,
// so without the variable the tests must be started from the source root.
std::string templatePath(const std::string& file) {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(root ? root : ".") + "/content/templates/" + file;
}

// The builder is a plain function pointer without arguments, which is why the coloured cars need
// small wrappers.
struct TemplateCase {
  const char* file;
  GameObject* (*build)();
};

// Name and colour are part of the saved text, so changing either here means the file must be
// written again.
GameObject* redCar() {
  return VehicleTemplates::buildCar("CarRed", {0.8f, 0.1f, 0.1f, 1});
}
GameObject* blueCar() {
  return VehicleTemplates::buildCar("CarBlue", {0.15f, 0.3f, 0.85f, 1});
}
GameObject* greenCar() {
  return VehicleTemplates::buildCar("CarGreen", {0.2f, 0.6f, 0.25f, 1});
}
GameObject* silverCar() {
  return VehicleTemplates::buildCar("CarSilver", {0.7f, 0.72f, 0.75f, 1});
}

// Pairs each file with the builder it must match. A new template is only compared once it has a
// row here.
const TemplateCase kTemplates[] = {
    {"car_red.json", &redCar},
    {"car_blue.json", &blueCar},
    {"car_green.json", &greenCar},
    {"car_silver.json", &silverCar},
    {"taxi.json", &VehicleTemplates::buildTaxi},
    {"PoliceCarKorm.json", &VehicleTemplates::buildPoliceCar},
    {"bike.json", &VehicleTemplates::buildBike},
    {"tank.json", &VehicleTemplates::buildTank},
};

// The ground is 1 thick and centred at -0.5, so its top lies at y = 0 and spawn heights are
// heights above the ground. It reaches 1000 each way, room enough for the drives below.
class VehicleFiles : public ::testing::Test {
 protected:
  VehicleFiles() {
    skyway_test::addDrivingServices(engine);
    GameObject* ground = GameObject::create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->setSize({2000, 1, 2000});
  }
  // Records a failure with the loader's message and returns null when the template cannot be
  // loaded, so callers check the result before using it.
  GameObject* spawn(const char* file, const Vector3& at) {
    std::string error;
    GameObject* t = engine.service<engine::TemplateLibrary>().load(templatePath(file), &error);
    EXPECT_NE(t, nullptr) << error;
    return t ? engine.instantiate(*t, at, engine::math::kIdentity) : nullptr;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) engine.step(0.02f);
  }
  engine::Engine engine;
};

TEST_F(VehicleFiles, TemplatesMatchTheBuilders) {
  for (const TemplateCase& k : kTemplates) {
    // Each builder gets an engine of its own, so nothing left by an earlier vehicle can affect the
    // saved text.
    engine::Engine e;
    GameObject* root = k.build();
    std::string text, error;
    ASSERT_TRUE(engine::SceneFile::write(*root, text, error)) << error;
    // SKYWAY_UPDATE_CONTENT=1 rewrites the files after a change to the builders.
    if (std::getenv("SKYWAY_UPDATE_CONTENT")) std::ofstream(templatePath(k.file)) << text;
    // The writer above is a temporary, closed at the end of its statement, so an update run reads
    // back what it has just written. A file that cannot be opened reads as empty text and fails
    // the comparison.
    std::ifstream in(templatePath(k.file));
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), text) << k.file;
  }
}

TEST_F(VehicleFiles, EveryCarDrivesOnThePlayersControlsAndCarriesItsSwitchboard) {
  for (const char* file : {"car_red.json", "taxi.json", "PoliceCarKorm.json", "tank.json"}) {
    GameObject* car = spawn(file, {0, VehicleTemplates::kCarRideHeight + 0.3f, 0});
    ASSERT_NE(car, nullptr);
    auto* board = car->getComponent<CarComponents>();
    ASSERT_NE(board, nullptr) << file;
    EXPECT_TRUE(board->handleTrigger && board->door && board->sitPoint && board->driver) << file;
    EXPECT_EQ(board->handleTrigger->tag(), "HandleTrigger");
    // The handle must belong to this copy; a reference still pointing into the template would have
    // another root.
    EXPECT_EQ(&board->handleTrigger->transform().root(), &car->transform());
    auto* ai = car->getComponent<driving::TrafficAI>();
    ASSERT_NE(ai, nullptr);
    ai->setStatus(driving::TrafficStatus::PlayerDriven);
    // The car is placed 0.3 above its ride height and gets a second to drop and settle before the
    // throttle opens.
    run(1.0f);
    engine.service<driving::ControlFlags>().throttle = 1;
    run(3.0f);
    engine.service<driving::ControlFlags>().throttle = 0;
    EXPECT_GT(ai->speed(), 15.0f) << file;
    // An up.y of 0.98 allows a tilt of about 11 degrees.
    EXPECT_GT(car->transform().up().y, 0.98f) << file;
    // Removed at once, because the next car is placed on the same spot.
    engine::Object::destroyImmediate(car);
  }
}

TEST_F(VehicleFiles, TheBikeRidesUprightAndTheTankFires) {
  GameObject* bike = spawn("bike.json", {0, 0.9f, 0});
  auto* ai = bike->getComponent<driving::TrafficAI>();
  ai->setStatus(driving::TrafficStatus::PlayerDriven);
  engine.service<driving::ControlFlags>().throttle = 1;
  run(3.0f);
  engine.service<driving::ControlFlags>().throttle = 0;
  EXPECT_GT(ai->speed(), 20.0f);
  EXPECT_GT(bike->transform().up().y, 0.98f);
  EXPECT_NE(bike->getComponent<BikeComponents>()->driver.get(), nullptr);

  GameObject* tank = spawn("tank.json", {20, 1.2f, 0});
  auto* board = tank->getComponent<CarComponents>();
  ASSERT_TRUE(board->haveWeapon());
  board->Shoot(true);
  // Long enough for the first missile and too short for a second.
  run(1.6f);
  board->Shoot(false);
  int flying = 0;
  for (auto* p : engine.findObjectsOfType<shooter::Projectile>())
    flying += p->gameObject().activeInHierarchy();
  EXPECT_EQ(flying, 1);
}

}  // namespace
