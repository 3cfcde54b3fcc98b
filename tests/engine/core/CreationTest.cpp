/*
 * Checks when a new component's fields are set relative to its lifecycle calls, and how state is
 * tied to the running engine. Components get an init function that must run before awake and
 * onEnable, also when an open batch or an inactive object delays those calls. The later tests nest
 * engines and end them in different orders, to pin down which one is current and whose values an
 * EngineLocal reaches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "tests/engine/core/Probe.h"

using engine::Engine;
using engine::EngineLocal;
using engine::GameObject;
using skyway_test::CallLog;
using skyway_test::Probe;

namespace {

// Records what its fields held when it woke and was enabled.
class SeesFields : public engine::Component {
 public:
  int speed = 0;
  std::string label;
  // -1 means awake has not run; the inactive-object test relies on it.
  int speedAtAwake = -1;
  std::string labelAtEnable;
  std::string objectAtAwake;
  void awake() override {
    speedAtAwake = speed;
    objectAtAwake = gameObject().name();
  }
  void onEnable() override { labelAtEnable = label; }
};

TEST(Creation, InitSetsFieldsBeforeAwakeAndOnEnable) {
  Engine e;
  GameObject* g = GameObject::create("spawned");
  SeesFields* s = g->addComponent<SeesFields>([](SeesFields& c) {
    c.speed = 7;
    c.label = "ready";
  });
  EXPECT_EQ(s->speedAtAwake, 7);
  EXPECT_EQ(s->labelAtEnable, "ready");
  EXPECT_EQ(s->objectAtAwake, "spawned");
}

TEST(Creation, InitInsideAnOpenBatchWaitsForTheBatch) {
  // Declared before the engine so that it is destroyed after it, since the probe keeps a pointer
  // to it.
  CallLog log;
  Engine e;
  GameObject* g = GameObject::create("a");
  {
    // Holds awake and onEnable back until the end of this scope.
    Engine::LifecycleBatch outer(e);
    g->addComponent<Probe>([&](Probe& p) {
      p.log = &log;
      p.label = "a";
    });
    EXPECT_EQ(log.count("a.awake"), 0);
  }
  EXPECT_EQ(log.count("a.awake"), 1);
  EXPECT_EQ(log.count("a.onEnable"), 1);
}

TEST(Creation, InitOnAnInactiveObjectDefersAwake) {
  Engine e;
  GameObject* g = GameObject::create("a");
  g->setActive(false);
  SeesFields* s = g->addComponent<SeesFields>([](SeesFields& c) { c.speed = 3; });
  EXPECT_EQ(s->speedAtAwake, -1);
  g->setActive(true);
  EXPECT_EQ(s->speedAtAwake, 3);
}

// A single global object stands for one value per engine: the star reaches the running engine's
// value, while get names an engine explicitly.
EngineLocal<int> counter;
EngineLocal<engine::Ref<GameObject>> chosen;

TEST(EngineLocalValues, EachEngineHasItsOwnAndStartsClean) {
  {
    Engine first;
    *counter = 5;
    *chosen = GameObject::create("first's");
    {
      Engine second;  // the running engine while it lives
      EXPECT_EQ(*counter, 0);
      EXPECT_FALSE(*chosen);
      *counter = 9;
      EXPECT_EQ(counter.get(first), 5);
    }
    // With the second engine gone the first is current again, its value untouched by the 9 written
    // meanwhile.
    EXPECT_EQ(*counter, 5);
    ASSERT_TRUE(*chosen);
    EXPECT_EQ(chosen->get()->name(), "first's");
  }
  Engine later;
  EXPECT_EQ(*counter, 0);
  EXPECT_FALSE(*chosen);
}

}  // namespace

namespace {

TEST(RunningEngine, EndingAnOlderEngineFirstKeepsTheNewerOneRunning) {
  auto first = std::make_unique<Engine>();
  auto second = std::make_unique<Engine>();
  EXPECT_EQ(Engine::current(), second.get());
  // Ending an engine that is not current must leave the current one alone; ending the current one
  // falls back to the newest still alive.
  first.reset();
  EXPECT_EQ(Engine::current(), second.get());
  auto third = std::make_unique<Engine>();
  EXPECT_EQ(Engine::current(), third.get());
  third.reset();
  EXPECT_EQ(Engine::current(), second.get());
  second.reset();
  EXPECT_EQ(Engine::current(), nullptr);
}

}  // namespace
