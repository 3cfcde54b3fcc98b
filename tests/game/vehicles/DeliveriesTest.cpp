/*
 * Checks the delivery jobs: passengers who walk, sit and get out, parcels carried on a bike, the
 * choice of a destination and the arrow that points to it. The tests build small scenes by hand,
 * link the components through their public fields and mostly call the pick and drop methods
 * directly instead of driving into triggers. A step is needed first where a component looks things
 * up or hides its destination at the start. Dropped parcels and passengers disappear five seconds
 * later, which the tests see through references that turn false once the object is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/missions/AgentPick.h"
#include "game/missions/BoxDelivery.h"
#include "game/missions/PickAgent.h"
#include "game/missions/PickupBox.h"
#include "game/missions/TargetLocator.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"

namespace {

using engine::GameObject;
using engine::Vector3;
namespace math = engine::math;

class DeliveriesTest : public ::testing::Test {
 protected:
  DeliveriesTest() { engine.addService<engine::PhysicsWorld>(); }
  void run(float seconds) {
    // Rounded to the nearest step, because the float division can land just below a whole number
    // and cutting it off would lose a step. 4.9 s becomes 245 steps.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.step(0.02f);
  }
  GameObject* point(const char* name, const Vector3& p) {
    GameObject* g = GameObject::create(name);
    g->transform().setPosition(p);
    return g;
  }
  engine::Engine engine;
};

struct WalkCase {
  float distance;
  bool sits;
};

// Takes the helpers from the fixture and the distance from the parameter, so each distance runs in
// a fresh engine.
class AgentWalkTest : public DeliveriesTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(AgentWalkTest, WalksWhileFartherThanTwoUnitsAndSitsWithin) {
  GameObject* stop = point("Stop", {GetParam().distance, 0, 0});
  // Set apart from the stop, so that the check below can tell sitting in the seat from standing at
  // the stop.
  GameObject* seat = point("Seat", {GetParam().distance, 0.5f, 1});
  auto* agent = GameObject::create("Agent")->addComponent<AgentPick>();
  agent->Walk(&stop->transform(), &seat->transform(), true);
  engine.step(0.02f);
  EXPECT_EQ(agent->canSit, GetParam().sits);
  EXPECT_EQ(agent->canWalk, !GetParam().sits);
  if (GetParam().sits) {
    // The agent hangs on the stop point but is placed at the seat. In a vehicle the stop point is
    // the vehicle itself, so a seated agent rides along.
    EXPECT_EQ(agent->transform().parent(), &stop->transform());
    EXPECT_LT(math::distance(agent->transform().position(), seat->transform().position()), 1e-4f);
  } else {
    // One unit a second toward the stop point, turning toward it.
    EXPECT_NEAR(agent->transform().position().x, 0.02f, 1e-4f);
    EXPECT_GT(agent->transform().forward().x, 0.0f);
  }
}

// Exactly 2.0 already sits, so the limit belongs to the sitting side; 2.5 still walks.
INSTANTIATE_TEST_SUITE_P(Distances, AgentWalkTest,
                         ::testing::Values(WalkCase{2.5f, false}, WalkCase{2.0f, true},
                                           WalkCase{1.0f, true}));

TEST_F(DeliveriesTest, AnAgentStandingOutVanishesFiveSecondsLater) {
  GameObject* drop = point("DropPoint", {4, 0, 4});
  auto* agent = GameObject::create("Agent")->addComponent<AgentPick>();
  engine::Ref<GameObject> alive = &agent->gameObject();
  // Moves the agent at once and clears both flags, so it neither walks nor sits while it waits to
  // vanish. The checks at 4.9 s and 5.0 + 0.1 s close in on the delay from both sides.
  agent->StandOut(&drop->transform());
  EXPECT_LT(math::distance(agent->transform().position(), drop->transform().position()), 1e-5f);
  EXPECT_FALSE(agent->canWalk || agent->canSit);
  run(4.9f);
  EXPECT_TRUE(alive);
  run(0.2f);
  EXPECT_FALSE(alive);
}

TEST_F(DeliveriesTest, OneDestinationIsAlwaysChosenAndShown) {
  GameObject* only = point("Only", {30, 0, 0});
  GameObject* pickA = point("PickA", {5, 0, 0});
  GameObject* marker = point("Marker", {0, 0, 0});
  GameObject* deliveryObj = GameObject::create("Delivery");
  // Kept inactive while its fields are filled, so that switching it on is the moment the delivery
  // begins.
  deliveryObj->setActive(false);
  auto* delivery = deliveryObj->addComponent<BoxDelivery>([&](BoxDelivery& d) {
    d.RandomPoints = {&only->transform()};
    d.GettingPoint = {&pickA->transform()};
    d.ParticleEffect = &marker->transform();
  });
  deliveryObj->setActive(true);  // starts the delivery
  EXPECT_EQ(delivery->GetPoint.get(), &pickA->transform());
  EXPECT_LT(math::distance(marker->transform().position(), pickA->transform().position()), 1e-5f);
  EXPECT_FALSE(only->activeSelf());  // destinations hidden until loaded
  // With one entry the index must come out as 0 on each call; repeating it guards against a pick
  // that now and then falls outside the list.
  for (int i = 0; i < 5; ++i) {
    delivery->SetDestination();
    EXPECT_EQ(delivery->SelectedIndex, 0);
    EXPECT_EQ(delivery->DestinationPoint.get(), &only->transform());
    EXPECT_TRUE(only->activeSelf());
  }
}

TEST_F(DeliveriesTest, AParcelRidesOnTheBikeAndIsDroppedForGood) {
  GameObject* bike = GameObject::create("Bike");
  auto* board = bike->addComponent<BikeComponents>();
  GameObject* rack = point("Rack", {0, 1, -0.5f});
  rack->transform().setParent(&bike->transform(), true);
  GameObject* dest = point("Destination", {50, 0, 0});
  GameObject* marker = point("Marker", {0, 0, 0});
  GameObject* dropAt = point("DropAt", {49, 0, 1});
  auto* delivery = GameObject::create("Delivery")->addComponent<BoxDelivery>([&](BoxDelivery& d) {
    d.RandomPoints = {&dest->transform()};
    d.ParticleEffect = &marker->transform();
  });
  GameObject* holder = GameObject::create("Holder");
  holder->transform().setParent(&bike->transform(), false);
  auto* picker = holder->addComponent<PickupBox>([&](PickupBox& p) {
    p._parent = &rack->transform();
    p._pickPoint = &rack->transform();
    p._dropPoint = &dropAt->transform();
    p.Delivery = delivery;
  });
  // The two components point at each other, so this link can be set only after both exist. It
  // comes before the first step, when they start.
  delivery->Picker = picker;
  engine.step(0.02f);
  // The holder has no switchboard of its own, so the picker must have found the one on the bike
  // above it.
  EXPECT_EQ(picker->comp.get(), board);
  EXPECT_FALSE(board->DestroyedAfterUSe);
  picker->PickedItem();  // nothing to carry yet: nothing happens
  EXPECT_FALSE(dest->activeSelf() && picker->DestinationPoint);

  GameObject* box = point("Box", {3, 0, 3});
  auto* collider = box->addComponent<engine::BoxCollider>();
  // Set by hand in place of a trigger contact. This is the field PickedItem checks to see whether
  // there is anything to carry.
  picker->_box = box;
  picker->PickedItem();
  EXPECT_EQ(box->transform().parent(), &rack->transform());
  // Off while riding, so that the parcel does not collide with the bike that carries it; the drop
  // turns it on again.
  EXPECT_FALSE(collider->enabled());
  EXPECT_EQ(picker->DestinationPoint.get(), dest);
  EXPECT_LT(math::distance(marker->transform().position(), dest->transform().position()), 1e-5f);
  engine::Ref<GameObject> alive = box;
  picker->DropedItem();
  EXPECT_EQ(box->transform().parent(), nullptr);
  EXPECT_LT(math::distance(box->transform().position(), dropAt->transform().position()), 1e-5f);
  EXPECT_TRUE(collider->enabled());
  // Dropping the load also marks the bike as one to be removed after use. The flag was false until
  // now.
  EXPECT_TRUE(board->DestroyedAfterUSe);
  run(5.1f);
  EXPECT_FALSE(alive);
}

TEST_F(DeliveriesTest, APassengerBoardsTheCarAndGetsOutAtTheDestination) {
  GameObject* car = GameObject::create("Taxi");
  auto* board = car->addComponent<CarComponents>();
  GameObject* seat = point("Seat", {0.4f, 0.5f, -0.5f});
  seat->transform().setParent(&car->transform(), true);
  GameObject* dest = point("DestinationMarker", {60, 0, 0});
  GameObject* dropAt = point("DropAt", {58, 0, 2});
  GameObject* holder = GameObject::create("PassengerTrigger");
  holder->transform().setParent(&car->transform(), false);
  auto* pick = holder->addComponent<PickAgent>([&](PickAgent& p) {
    p._parent = &car->transform();
    p._pickPoint = &seat->transform();
    p._dropPoint = &dropAt->transform();
    p.DestinationPoint = dest;
  });
  GameObject* agentObj = point("Agent", {5, 0, 0});
  agentObj->setTag("Agent");
  auto* agentCollider = agentObj->addComponent<engine::BoxCollider>();
  auto* agent = agentObj->addComponent<AgentPick>();
  engine.step(0.02f);
  EXPECT_FALSE(dest->activeSelf());
  // The contact is delivered by hand. It only notes the agent; nothing moves until PickedItem is
  // called.
  pick->onTriggerEnter(*agentCollider);
  EXPECT_EQ(pick->_box.get(), agentObj);
  pick->PickedItem();
  EXPECT_TRUE(dest->activeSelf());
  EXPECT_FALSE(agentCollider->enabled());
  EXPECT_EQ(agent->targetPoint.get(), &car->transform());
  // The agent stood 5 units away and walks one unit a second, so it could not have come within
  // reach in one step. It sits because the pick-up put it at the seat, about 0.8 from the car's
  // origin.
  engine.step(0.02f);
  EXPECT_TRUE(agent->canSit);  // set down in the seat, within 2 units of the car
  engine::Ref<GameObject> alive = agentObj;
  pick->DropedItem();
  EXPECT_TRUE(board->DestroyedAfterUSe);
  EXPECT_LT(math::distance(agentObj->transform().position(), dropAt->transform().position()),
            1e-5f);
  // With the target cleared, the passenger has nothing to walk back to during the five seconds it
  // remains.
  EXPECT_EQ(agent->targetPoint.get(), nullptr);
  run(5.1f);
  EXPECT_FALSE(alive);
}

TEST_F(DeliveriesTest, TheArrowTurnsTowardItsTargetOnTheLevelAndHidesWhenToldTo) {
  GameObject* arrow = point("Arrow", {0, 2, 0});
  GameObject* target = point("Target", {10, 30, 0});
  auto* locator = GameObject::create("Locator")->addComponent<TargetLocator>(
      [&](TargetLocator& l) { l.Pointer = &arrow->transform(); });
  locator->setTarget(&target->transform(), true);
  run(5.0f);
  // Height is left out of the direction. An arrow aimed straight at the target, 10 across and 28
  // up, would have a forward.x of only about 0.34.
  EXPECT_GT(arrow->transform().forward().x, 0.99f);
  EXPECT_NEAR(arrow->transform().forward().y, 0.0f, 1e-4f);
  // Straight above: the heading is kept rather than turned toward nothing.
  target->transform().setPosition({0, 30, 0});
  run(1.0f);
  EXPECT_GT(arrow->transform().forward().x, 0.99f);
  // Hides the arrow object itself, not the locator that steers it.
  locator->setTarget(nullptr, false);
  EXPECT_FALSE(arrow->activeSelf());
}

}  // namespace
