// Damage zones, destructibles and the water boundary on a real physics world.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/ApplyDamage.h"
#include "game/characters/Destroyables.h"
#include "game/characters/waterDamage.h"
#include "kits/shooter/Health.h"
#include "tests/game/characters/StreetTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using streettest::kFrame;

// Checks on stepped physics that a trigger zone hurts the player once per entry, that a wreck's
// parts are thrown off and later removed, and that the player leaving a water area ends the game
// once. The tests build their objects with the walker and zone helpers, move them by setting the
// position, and then step the engine so that the crossing is noticed. Walkers carry two colliders,
// so one crossing can report twice and still has to count as one. Results are read from health,
// captured logs, the scene's contents and, for water, the fake mission manager that WaterBoundary
// sets up beside its zone.
class DamageZones : public streettest::StreetScene {
 protected:
  // A walker with a kinematic body, a capsule and a second collider on a child (a backpack).
  GameObject* walker(const char* tag, const Vector3& at) {
    GameObject* g = GameObject::create(tag);
    g->setTag(tag);
    g->transform().setPosition(at);
    // Kinematic, so gravity does not pull the walker down and the positions set by the tests
    // decide where it is.
    g->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) { b.setIsKinematic(true); });
    g->addComponent<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
      c.setCenter({0, 0.9f, 0});
      c.setRadius(0.3f);
      c.setHeight(1.8f);
    });
    GameObject* pack = GameObject::create("Backpack");
    // The child carries the same tag as its parent, so code that looks at the tag of the touching
    // collider's own object finds a match for both colliders.
    pack->setTag(tag);
    pack->transform().setParent(&g->transform(), false);
    pack->transform().setLocalPosition({0, 1.2f, -0.3f});
    pack->addComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.setSize({0.4f, 0.5f, 0.2f});
    });
    return g;
  }
  GameObject* zone(const Vector3& at, const Vector3& size, const char* tag = "Untagged") {
    GameObject* g = GameObject::create("Zone");
    g->setTag(tag);
    g->transform().setPosition(at);
    g->addComponent<engine::BoxCollider>([&](engine::BoxCollider& b) {
      b.setSize(size);
      b.setIsTrigger(true);
    });
    return g;
  }
  // Counts by exact name among the root objects, each comparison adding 0 or 1; an effect parented
  // under another object would not be seen here.
  size_t bloodEffects() {
    size_t n = 0;
    for (GameObject* g : engine.activeScene().rootObjects()) n += g->name() == "BloodEffect(Clone)";
    return n;
  }
};

// ---- ApplyDamage.

TEST_F(DamageZones, EveryEntryOfThePlayerCostsDamageAmountOnceHoweverManyCollidersEnter) {
  GameObject* p = walker("Player", {-5, 0, 0});
  auto* health = p->addComponent<shooter::Health>();
  GameObject* z = zone({0, 1, 0}, {2, 2, 2});
  z->addComponent<ApplyDamage>(
      [](ApplyDamage& a) { a.bloodeffect = "templates/BloodEffect.json"; });
  // The first step runs with the player still outside and before the capture starts, so start-up
  // messages stay out of the counted log.
  engine.step(kFrame);
  engine::LogCapture log;
  for (int entry = 1; entry <= 2; ++entry) {
    p->transform().setPosition({0, 0, 0});  // both colliders enter in this step
    run(0.1f);
    p->transform().setPosition({-5, 0, 0});
    run(0.1f);
    // Ten points per entry: 90 after the first and 80 after the second. A zone that charged per
    // collider would already show 80 after the first.
    EXPECT_FLOAT_EQ(health->currentHealth, 100.0f - 10.0f * entry);
    EXPECT_EQ(bloodEffects(), static_cast<size_t>(entry));
  }
  // Two entries with two colliders each give two lines, not four.
  EXPECT_EQ(log.count(engine::LogLevel::Info), 2);
  EXPECT_TRUE(log.containsExactly("Player Detected"));
  // The blood stands where the player stood and goes by itself.
  run(2.0f);
  EXPECT_EQ(bloodEffects(), 0u);
}

TEST_F(DamageZones, OthersWalkThroughUnhurt) {
  GameObject* other = walker("Enemy", {-5, 0, 0});
  auto* health = other->addComponent<shooter::Health>();
  zone({0, 1, 0}, {2, 2, 2})->addComponent<ApplyDamage>();
  engine.step(kFrame);
  engine::LogCapture log;
  other->transform().setPosition({0, 0, 0});
  run(0.1f);
  EXPECT_FLOAT_EQ(health->currentHealth, 100.0f);
  EXPECT_FALSE(log.contains("Player Detected"));
}

// ---- Destroyables.

TEST_F(DamageZones, ThreePartsOneWithABodyFlyApartAndGoAfterTenSeconds) {
  GameObject* wreck = GameObject::create("Wreck");
  wreck->transform().setPosition({0, 1, 0});
  GameObject* parts[3];
  for (int i = 0; i < 3; ++i) {
    parts[i] = GameObject::create("Part" + std::to_string(i));
    parts[i]->transform().setParent(&wreck->transform(), false);
    // Local x is -1.5, 0 and 1.5 for the three parts, and their world height is 1 + 0.5 = 1.5.
    parts[i]->transform().setLocalPosition({static_cast<float>(i - 1) * 1.5f, 0.5f, 0});
  }
  // Kept so that the test can later tell this very body from a replacement.
  auto* own = parts[2]->addComponent<engine::Rigidbody>();
  parts[2]->addComponent<engine::BoxCollider>();
  wreck->addComponent<Destroyables>([&](Destroyables& d) {
    d.ExplosionEffect = "templates/ExplosionEffect.json";
    d.BodyParts = {parts[0], parts[1], parts[2]};
    d.forceMode = engine::ForceMode::Impulse;
    d.ForceApplied = 10;
  });
  engine.step(kFrame);
  // Refs turn false once their object is destroyed, which the raw pointers in parts cannot show.
  const engine::Ref<GameObject> refs[3] = {parts[0], parts[1], parts[2]};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(parts[i]->name());
    EXPECT_NE(parts[i]->getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(parts[i]->getComponents<engine::BoxCollider>().size(), 1u);
    EXPECT_EQ(parts[i]->transform().parent(), nullptr);  // moves on its own
    // An assertion that stops the test, because getChild(0) below needs the child to exist.
    ASSERT_EQ(parts[i]->transform().childCount(), 1u);
    EXPECT_NE(parts[i]
                  ->transform()
                  .getChild(0)
                  .gameObject()
                  .getComponentInChildren<engine::ParticleSystem>(),
              nullptr);
  }
  // The one that had a body gets nothing new and stays where it was in the tree...
  EXPECT_EQ(parts[2]->getComponent<engine::Rigidbody>(), own);
  EXPECT_EQ(parts[2]->getComponents<engine::BoxCollider>().size(), 1u);
  EXPECT_EQ(parts[2]->transform().childCount(), 0u);
  EXPECT_EQ(parts[2]->transform().parent(), &wreck->transform());
  // ...but all three are blown away from a centre below the wreck, and up.
  const Vector3 centre = wreck->transform().position() - Vector3(0, 2, 0);
  // With the wreck at height 1 the centre is (0, -1, 0). Part 0 at (-1.5, 1.5, 0) therefore points
  // outwards along (-1.5, 2.5, 0), and a dot product above 0.5 keeps its velocity within 60
  // degrees of that.
  for (int i = 0; i < 3; ++i) {
    const Vector3 v = parts[i]->getComponent<engine::Rigidbody>()->velocity();
    SCOPED_TRACE(parts[i]->name());
    EXPECT_GT(v.y, 1.0f);
    const Vector3 out = parts[i]->transform().position() - centre;
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(out)), 0.5f);
  }
  // The two runs bracket the ten seconds: everything is still there after 9.9 s and gone after
  // 10.1 s.
  run(9.9f);
  for (const auto& r : refs) EXPECT_TRUE(r);
  run(0.2f);
  for (const auto& r : refs) EXPECT_FALSE(r);
  EXPECT_TRUE(engine::Ref<GameObject>(wreck));  // the destructible itself stays
}

TEST_F(DamageZones, AnEmptyOrBrokenPartListDoesNothingButSayItOnce) {
  GameObject* wreck = GameObject::create("Wreck");
  wreck->addComponent<Destroyables>();
  GameObject* gone = GameObject::create("Gone");
  GameObject* wreck2 = GameObject::create("Wreck2");
  // The list is not empty, but both entries name one object that is destroyed before the first
  // step, so no entry is usable by then.
  wreck2->addComponent<Destroyables>([&](Destroyables& d) { d.BodyParts = {gone, gone}; });
  engine::GameObject::destroyImmediate(gone);
  engine::LogCapture log;
  run(0.1f);
  EXPECT_EQ(engine.findObjectsOfType<engine::Rigidbody>().size(), 0u);
  // One warning in total from the two wrecks, although the run covers several frames.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

// ---- waterDamage.

class WaterBoundary : public DamageZones {
 protected:
  // The area reaches 10 m from the origin along x and z, so the walkers placed at the origin start
  // inside and those moved to x = 15 or -15 are well out.
  void SetUp() override {
    water = zone({0, 1, 0}, {20, 4, 20}, "water")->getComponent<engine::BoxCollider>();
    manager = GameObject::create("Manager")->addComponent<streettest::FakeMissionManager>();
  }
  engine::BoxCollider* water = nullptr;
  streettest::FakeMissionManager* manager = nullptr;
};

TEST_F(WaterBoundary, ThePlayerLeavingTheAreaEndsTheGameOnce) {
  GameObject* p = walker("Player", {0, 0, 0});
  p->addComponent<waterDamage>();
  run(0.1f);
  p->transform().setPosition({15, 0, 0});
  run(0.1f);
  // One game over, although both the capsule and the backpack left the area.
  EXPECT_EQ(manager->gameOvers, 1);
  // Back in and out again in the same life: still one.
  p->transform().setPosition({0, 0, 0});
  run(0.1f);
  p->transform().setPosition({-15, 0, 0});
  run(0.1f);
  EXPECT_EQ(manager->gameOvers, 1);
}

// The enemy leaves while carrying the component and the player stays inside, so neither the
// component's own object nor the other walker's exit may be taken for the player leaving.
TEST_F(WaterBoundary, OnlyThePlayerCounts) {
  GameObject* other = walker("Enemy", {0, 0, 0});
  other->addComponent<waterDamage>();  // on an object that is not the player
  GameObject* p = walker("Player", {0, 0, 0});
  p->addComponent<waterDamage>();
  run(0.1f);
  other->transform().setPosition({15, 0, 0});
  run(0.1f);
  EXPECT_EQ(manager->gameOvers, 0);
}

// Contact with the area ends here in three ways without the player walking out: its colliders are
// disabled, the water is deactivated, and the objects are destroyed. None may end the game.
TEST_F(WaterBoundary, ExitsThatAreNoLeavingEndNothing) {
  GameObject* p = walker("Player", {0, 0, 0});
  p->addComponent<waterDamage>();
  run(0.1f);
  // Into a vehicle: the player's colliders go off inside the area.
  for (engine::Collider* c : p->getComponentsInChildren<engine::Collider>()) c->setEnabled(false);
  run(0.1f);
  for (engine::Collider* c : p->getComponentsInChildren<engine::Collider>()) c->setEnabled(true);
  run(0.1f);
  // The mission switches the water object off.
  water->gameObject().setActive(false);
  run(0.1f);
  water->gameObject().setActive(true);
  run(0.1f);
  // The scene goes: every object is destroyed.
  for (GameObject* g : engine.activeScene().rootObjects())
    if (g != &manager->gameObject()) engine::Object::destroy(g);
  // The destroy requests are carried out during this run. The manager was left out of them so that
  // its counter can still be read afterwards.
  run(0.1f);
  EXPECT_EQ(manager->gameOvers, 0);
}

TEST_F(WaterBoundary, WithoutAMissionManagerLeavingSaysSoOnce) {
  // The manager pointer is dangling from here on, so this test must not read it again.
  engine::Object::destroyImmediate(&manager->gameObject());
  GameObject* p = walker("Player", {0, 0, 0});
  auto* w = p->addComponent<waterDamage>();
  run(0.1f);
  engine::LogCapture log;
  p->transform().setPosition({15, 0, 0});
  run(0.1f);
  // The component records the end even with nobody to report it to, so the two exiting colliders
  // give one warning between them.
  EXPECT_TRUE(w->ended());
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

}  // namespace
