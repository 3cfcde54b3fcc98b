// The flight model's program-wide values belong to the engine: two engines in one process keep
// their own first aircraft, pivot registry, wind and pause flags, and a value of one aircraft
// (the just-placed state) stays with that aircraft.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GPivot.h"
#include "game/flight/GWindBasic.h"

namespace game {
namespace {

using engine::Vector3;

GAircraft* makeAircraft(const char* name) {
  engine::GameObject* g = engine::GameObject::create(name);
  g->addComponent<engine::Rigidbody>()->setUseGravity(false);
  g->addComponent<engine::BoxCollider>();
  return g->addComponent<GAircraft>([](GAircraft& a) { a.globalDebugNodes = false; });
}

TEST(FlightEngines, EachEngineHasItsOwnFlightValues) {
  engine::Engine first;  // created first, destroyed last
  GAircraft* a = makeAircraft("a");
  first.step(0.02f);
  GPivot::setAnyPivot("flap", 1);
  GWindBasic::blowSet({0, 0, 0}, 10, 5, 0, 1);
  const Vector3 blastInFirst = GWindBasic::windAt({1, 0, 0});
  ASSERT_GT(blastInFirst.x, 0);

  // The second engine starts clean: none of the first engine's values show through.
  engine::Engine second;
  EXPECT_EQ(GAircraft::singleton->get(), nullptr);
  EXPECT_EQ(GPivot::getAnyPivot("flap"), 0);
  EXPECT_EQ(GWindBasic::windAt({1, 0, 0}), Vector3{0});
  GAircraft* b = makeAircraft("b");
  second.step(0.02f);
  GPivot::setAnyPivot("flap", 2);
  EXPECT_EQ(GAircraft::singleton.get(second).get(), b);
  EXPECT_EQ(GAircraft::singleton.get(first).get(), a);
  EXPECT_EQ(GPivot::anyPivots.get(first).at("flap"), 1);
  EXPECT_EQ(GPivot::getAnyPivot("flap"), 2);
  EXPECT_EQ(GWindBasic::windAt(first, {1, 0, 0}), blastInFirst);

  // Pausing the physics of one engine freezes only its aircraft.
  GAircraft::isPhysicsPaused.get(second) = true;
  second.step(0.02f);
  first.step(0.02f);
  EXPECT_TRUE(b->getComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(a->getComponent<engine::Rigidbody>()->isKinematic());
}

TEST(FlightEngines, PlacingOneAircraftLeavesTheOthersFlowAlone) {
  engine::Engine engine;
  GAircraft* placed = makeAircraft("placed");
  GAircraft* other = makeAircraft("other");
  placed->transform().setPosition({-20, 0, 0});
  other->transform().setPosition({20, 0, 0});
  for (GAircraft* x : {placed, other}) x->simulationFirstFrames = 0;
  engine.step(0.02f);
  placed->placeAt({-20, 0, 0}, Vector3{0});
  EXPECT_TRUE(placed->GAircraftDropPointVelocity);
  EXPECT_FALSE(other->GAircraftDropPointVelocity);
  other->getComponent<engine::Rigidbody>()->setVelocity({0, 0, 30});
  engine.step(0.02f);
  // The other aircraft kept its velocity history; the placed one restarted from rest.
  EXPECT_NEAR(other->bodyVelocity.z, 30, 1e-3);
  EXPECT_EQ(placed->bodyVelocity, Vector3{0});
  EXPECT_FALSE(placed->GAircraftDropPointVelocity);
}

}  // namespace
}  // namespace game
