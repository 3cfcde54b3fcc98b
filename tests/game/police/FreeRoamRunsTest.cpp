// The parcel run and the taxi fare as the gameplay scene lays them out: standing the delivery
// bike (or the taxi), driven by the player, in the pick-up zone loads the parcel (seats the
// fare) and shows one destination; standing in that destination unloads it (lets the fare
// out) and pays the mission's cash once, with the completed panel. Nothing happens before the
// pick-up, and the arrow over the taxi points the way while the fare rides.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/missions/AgentPick.h"
#include "game/missions/BoxDelivery.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/PickAgent.h"
#include "game/missions/PickupBox.h"
#include "game/missions/TargetLocator.h"
#include "game/state/Constants.h"
#include "game/vehicles/BikeComponents.h"
#include "kits/driving/TrafficAI.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;
using engine::Vector3;
namespace math = engine::math;

// The walk starts at the parent, so an object does not count as within itself, and one at the top
// of the scene has no parent and gives false. Objects are compared by address, so two with the
// same name are not confused.
bool within(const GameObject& child, const GameObject& root) {
  for (const engine::Transform* t = child.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

// Each test gets its own engine, preference store and freshly loaded gameplay scene, so cash and
// mission state do not leak from one test to the next.
class FreeRoamRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string content = skyway_test::contentRoot();
    engine::AssetLibrary::instance().setRoot(content);
    // Written before the load, so whatever reads the mission while the scene starts up finds 0.
    engine::Prefs::setInt("CurrentMission", 0);
    skyway_test::addGameplayServices(engine);
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    auto builder = std::make_shared<engine::JsonSceneBuilder>(content);
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay")) << builder->lastError();
    // Checked apart from the load result: a load that reports success but leaves an error text
    // still stops the test.
    ASSERT_EQ(builder->lastError(), "");
    run(0.1f);
    manager = CustomGameManager::Instance.get(engine);
    ASSERT_NE(manager, nullptr);
    // The baseline is read after the first frames have run, so cash set during scene start-up is
    // not counted as pay.
    cashBefore = Constants::GetTotalCash();
  }
  void run(float seconds) {
    // Rounding keeps a float quotient just under a whole number from losing a frame: 0.1 s gives 6
    // steps and 5.5 s gives 330.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine.step(kFrame);
  }
  // A missing object is reported here by name without ending the test, since a fatal assertion
  // cannot be used in a function that returns a value. The caller gets null and has to check it
  // before use.
  GameObject* find(const char* name) {
    GameObject* g = engine.findObject(name);
    EXPECT_NE(g, nullptr) << name;
    return g;
  }
  // The player at the wheel of `vehicle`, standing it at `where` (on the ground, at rest).
  void standAt(GameObject& vehicle, const Vector3& where) {
    vehicle.getComponent<driving::TrafficAI>()->setStatus(driving::TrafficStatus::PlayerDriven);
    // Only x and z come from `where`; the vehicle keeps its own height, so a zone's height does
    // not lift or sink it.
    vehicle.transform().setPosition({where.x, vehicle.transform().position().y, where.z});
    // Speed left from before the move would carry the vehicle on out of the zone during the second
    // that follows.
    if (auto* body = vehicle.getComponent<engine::Rigidbody>()) {
      body->setVelocity({0, 0, 0});
      body->setAngularVelocity({0, 0, 0});
    }
    run(1.0f);
  }
  // Counted from the end of SetUp, not from the last call, so a second payment would show as twice
  // the mission's cash.
  int paid() const { return Constants::GetTotalCash() - cashBefore; }

  static constexpr float kFrame = 1.0f / 60.0f;
  // Declared before the engine, so it is built first and destroyed last: the engine lives wholly
  // within the in-memory store's lifetime.
  engine::ScopedPrefStore prefs{std::make_unique<engine::MemoryPrefStore>()};
  engine::LogCapture log;
  engine::Engine engine;
  CustomGameManager* manager = nullptr;
  int cashBefore = 0;
};

TEST_F(FreeRoamRuns, TheParcelIsLoadedAtThePickUpAndPaidForAtItsDestination) {
  GameObject* bike = find("DeliveryBike");
  GameObject* parcel = find("Parcel");
  GameObject* pickUp = find("ParcelPickup");
  GameObject* goal = find("DeliveryGoal");
  ASSERT_TRUE(bike && parcel && pickUp && goal);
  auto* picker = bike->getComponent<PickupBox>();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->Delivery);
  // Exactly two are required because the array below takes points 0 and 1 by index.
  ASSERT_EQ(picker->Delivery->RandomPoints.size(), 2u);
  GameObject* drops[] = {&picker->Delivery->RandomPoints[0]->gameObject(),
                         &picker->Delivery->RandomPoints[1]->gameObject()};

  // At the start: the pick-up shows with the goal marker over it; no destination shows.
  EXPECT_TRUE(pickUp->activeInHierarchy());
  EXPECT_FALSE(drops[0]->activeInHierarchy());
  EXPECT_FALSE(drops[1]->activeInHierarchy());
  EXPECT_LT(math::distance(goal->transform().position(), pickUp->transform().position()), 1.0f);
  EXPECT_FALSE(within(*parcel, *bike));

  standAt(*bike, pickUp->transform().position());
  ASSERT_TRUE(within(*parcel, *bike)) << "standing in the pick-up loads the parcel";
  EXPECT_EQ(paid(), 0);
  GameObject* shown = nullptr;
  for (GameObject* d : drops)
    if (d->activeInHierarchy()) {
      // `shown` is still null at the first active destination; a second one finds it set and
      // fails. If none is active, the assertion after the loop stops the test.
      EXPECT_EQ(shown, nullptr) << "one destination at a time";
      shown = d;
    }
  ASSERT_NE(shown, nullptr);
  EXPECT_LT(math::distance(goal->transform().position(), shown->transform().position()), 1.0f)
      << "the goal marker moved to the destination";

  standAt(*bike, shown->transform().position());
  EXPECT_FALSE(within(*parcel, *bike)) << "standing at the destination unloads it";
  EXPECT_LT(math::distance(parcel->transform().position(), shown->transform().position()), 4.0f);
  EXPECT_EQ(manager->outcome(), CustomGameManager::Outcome::Completed);
  EXPECT_EQ(paid(), manager->missionCash());
  // Without this, a mission worth 0 would satisfy the payment check above with nothing paid.
  EXPECT_GT(manager->missionCash(), 0);
  EXPECT_TRUE(manager->CongratulationScreen->activeInHierarchy());
  ASSERT_TRUE(picker->comp);
  EXPECT_TRUE(picker->comp->DestroyedAfterUSe)
      << "a bike that has delivered may be taken away once its rider leaves";

  // Back into the destination: nothing is paid twice, and the parcel is gone soon after.
  standAt(*bike, pickUp->transform().position());
  // The trip to the pick-up took the bike out of the destination, so this is a fresh entry after a
  // complete second round.
  standAt(*bike, shown->transform().position());
  EXPECT_EQ(paid(), manager->missionCash());
  run(5.0f);
  // Looked up by name because the object behind `parcel` is expected to be destroyed by now.
  EXPECT_EQ(engine.findObject("Parcel"), nullptr);
}

TEST_F(FreeRoamRuns, ADestinationBeforeThePickUpDoesNothing) {
  GameObject* bike = find("DeliveryBike");
  GameObject* parcel = find("Parcel");
  ASSERT_TRUE(bike && parcel);
  auto* picker = bike->getComponent<PickupBox>();
  ASSERT_TRUE(picker && picker->Delivery && !picker->Delivery->RandomPoints.empty());
  GameObject* drop = &picker->Delivery->RandomPoints[0]->gameObject();
  standAt(*bike, drop->transform().position());
  EXPECT_EQ(paid(), 0);
  EXPECT_EQ(manager->outcome(), CustomGameManager::Outcome::None);
  EXPECT_FALSE(within(*parcel, *bike));
}

TEST_F(FreeRoamRuns, TheFareRidesToTheDestinationTheArrowShowsAndPays) {
  GameObject* taxi = find("PassengerTaxi");
  GameObject* fare = find("Passenger");
  GameObject* pickUp = find("FarePickup");
  ASSERT_TRUE(taxi && fare && pickUp);
  auto* pick = taxi->getComponentInChildren<PickAgent>();
  ASSERT_TRUE(pick && pick->DestinationPoint);
  GameObject* destination = pick->DestinationPoint.get();
  auto* locator = taxi->getComponent<TargetLocator>();
  ASSERT_NE(locator, nullptr);
  ASSERT_TRUE(locator->Pointer);
  EXPECT_FALSE(destination->activeInHierarchy());
  EXPECT_FALSE(locator->Pointer->gameObject().activeInHierarchy());

  // The destination is still inactive, but its transform can be read, so the taxi waits a full
  // second on the right spot.
  standAt(*taxi, destination->transform().position());
  EXPECT_EQ(paid(), 0) << "the destination is not there before the fare is";

  standAt(*taxi, pickUp->transform().position());
  auto* rider = fare->getComponent<AgentPick>();
  ASSERT_NE(rider, nullptr);
  EXPECT_TRUE(within(*fare, *taxi)) << "the fare got in";
  EXPECT_TRUE(rider->canSit);
  EXPECT_TRUE(destination->activeInHierarchy());
  EXPECT_TRUE(locator->Pointer->gameObject().activeInHierarchy());
  // Compares addresses: the arrow must follow this very destination, not merely something at the
  // same place.
  EXPECT_EQ(locator->target.get(), &destination->transform());
  run(2.0f);
  const Vector3 way = destination->transform().position() - locator->Pointer->position();
  const Vector3 facing = locator->Pointer->forward();
  // Both directions are flattened to the ground plane, so the arrow's height above the destination
  // does not count, and the absolute value accepts an error to either side.
  EXPECT_LT(std::fabs(math::signedAngle(Vector3{facing.x, 0, facing.z}, Vector3{way.x, 0, way.z},
                                        math::kUp)),
            5.0f)
      << "the arrow turned to the destination";

  standAt(*taxi, destination->transform().position());
  // Stricter than not being within the taxi: the fare must hang under no object at all.
  EXPECT_EQ(fare->transform().parent(), nullptr) << "the fare got out";
  EXPECT_LT(math::distance(fare->transform().position(), destination->transform().position()),
            4.0f);
  EXPECT_FALSE(locator->Pointer->gameObject().activeInHierarchy());
  EXPECT_EQ(manager->outcome(), CustomGameManager::Outcome::Completed);
  EXPECT_EQ(paid(), manager->missionCash());
  run(5.5f);
  EXPECT_EQ(engine.findObject("Passenger"), nullptr) << "the fare walks off and is gone";
}

}  // namespace
