// Single-instance references and layer names belong to each engine: two engines alive in one
// process keep their own, and an engine made after another starts with none of them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Layers.h"

using engine::Engine;
using engine::GameObject;
using engine::Layers;

namespace {

// The usual shape: the first live manager of an engine is its instance, a second one leaves.
class Manager : public engine::Component {
 public:
  static inline engine::InstanceRef<Manager> Instance;
  bool duplicate = false;
  void awake() override { duplicate = !Instance.claim(*this); }
};

Manager* spawnManager(Engine& e, const char* name) {
  GameObject* g = e.activeScene().createObject(name);
  return g->addComponent<Manager>();
}

TEST(InstanceRef, EachEngineHasItsOwnInstance) {
  Engine a;
  Manager* inA = spawnManager(a, "a's");
  Engine b;  // now the running engine
  EXPECT_EQ(Manager::Instance.get(), nullptr);
  EXPECT_FALSE(Manager::Instance);
  Manager* inB = spawnManager(b, "b's");

  EXPECT_FALSE(inA->duplicate);
  EXPECT_FALSE(inB->duplicate);  // a's instance does not block b's
  EXPECT_EQ(Manager::Instance.get(a), inA);
  EXPECT_EQ(Manager::Instance.get(b), inB);
  EXPECT_EQ(Manager::Instance.get(), inB);
  EXPECT_EQ(Manager::Instance->gameObject().name(), "b's");
}

TEST(InstanceRef, SecondLiveInstanceIsRefusedAndTheSlotFreesWhenTheFirstGoes) {
  Engine e;
  Manager* first = spawnManager(e, "first");
  Manager* second = spawnManager(e, "second");
  EXPECT_FALSE(first->duplicate);
  EXPECT_TRUE(second->duplicate);
  EXPECT_EQ(Manager::Instance.get(), first);

  engine::Object::destroy(&first->gameObject());
  e.step(0.02f);
  EXPECT_EQ(Manager::Instance.get(), nullptr);  // a destroyed instance reads as none
  Manager* third = spawnManager(e, "third");
  EXPECT_FALSE(third->duplicate);
  EXPECT_EQ(Manager::Instance.get(), third);

  Manager::Instance.release(*second);  // not the holder: nothing changes
  EXPECT_EQ(Manager::Instance.get(), third);
  Manager::Instance.set(*second);
  EXPECT_EQ(Manager::Instance.get(), second);
  Manager::Instance.release(*second);
  EXPECT_EQ(Manager::Instance.get(), nullptr);
}

TEST(InstanceRef, NewEngineAfterOneThatSetItSeesNone) {
  {
    Engine e;
    spawnManager(e, "old");
    ASSERT_TRUE(Manager::Instance);
  }
  EXPECT_FALSE(Manager::Instance);  // no engine at all
  Engine next;
  EXPECT_FALSE(Manager::Instance);
  EXPECT_FALSE(spawnManager(next, "new")->duplicate);
}

TEST(Layers, EachEngineNamesItsOwnLayers) {
  Engine a;
  Layers::setName(a, 9, "Radar");
  Engine b;
  Layers::setName(b, 10, "Sonar");

  EXPECT_EQ(Layers::nameToLayer(a, "Radar"), 9);
  EXPECT_EQ(Layers::nameToLayer(a, "Sonar"), -1);
  EXPECT_EQ(Layers::nameToLayer(b, "Radar"), -1);
  EXPECT_EQ(Layers::nameToLayer("Sonar"), 10);  // the running engine is b
  EXPECT_EQ(Layers::layerToName(a, 10), "");
  EXPECT_EQ(Layers::getMask(a, {"Default", "Radar", "Sonar"}), (1u << 0) | (1u << 9));
  // The engine's fixed names are in every table.
  EXPECT_EQ(Layers::nameToLayer(a, "UI"), Layers::kUI);
  EXPECT_EQ(Layers::nameToLayer(b, "Water"), Layers::kWater);
}

TEST(Layers, NewEngineAfterOneThatNamedLayersSeesTheFixedNamesOnly) {
  {
    Engine e;
    Layers::setName(8, "MiniMap");
    Layers::setName(0, "Renamed");
  }
  Engine next;
  EXPECT_EQ(Layers::nameToLayer("MiniMap"), -1);
  EXPECT_EQ(Layers::layerToName(0), "Default");
}

}  // namespace
