/*
 * Checks what objects can see of one another while they are torn down, whether by a destroy call,
 * a scene unload or the end of the engine. Each test object carries a component whose onDestroy
 * adds one line to a shared log, saying if its reference still reads true and if a lookup by name
 * succeeds. Comparing the log with a list of strings therefore tests order and liveness together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;

namespace {

// Looks around while being destroyed: what an onDestroy may see of the others going with it.
class Witness : public engine::Component {
 public:
  // While this is null onDestroy returns at once, so destroyAlso is then not acted on either.
  std::vector<std::string>* log = nullptr;
  Ref<GameObject> other;
  std::string lookFor;
  Ref<GameObject> destroyAlso;
  void onDestroy() override {
    if (!log) return;
    log->push_back(gameObject().name() + (other ? " sees other" : " sees none") +
                   (!lookFor.empty() && GameObject::find(lookFor) ? " finds it" : ""));
    if (destroyAlso) engine::Object::destroyImmediate(destroyAlso.get());
  }
};

class Teardown : public ::testing::Test {
 protected:
  Witness* make(const std::string& name) {
    return GameObject::create(name)->addComponent<Witness>([&](Witness& w) { w.log = &log; });
  }
  std::vector<std::string> log;  // outlives the engine, whose end still calls onDestroy
  Engine engine;
};

TEST_F(Teardown, DestroyedInTheSameFrameAreGoneForTheOnesAfterThem) {
  Witness* a = make("a");
  Witness* b = make("b");
  // b can reach a in two ways, by reference and by name; the expected line "b sees none" means
  // both fail once a is gone.
  b->other = &a->gameObject();
  b->lookFor = "a";
  Ref<GameObject> ra = &a->gameObject(), rb = &b->gameObject();
  engine::Object::destroy(&a->gameObject());
  engine::Object::destroy(&b->gameObject());
  engine.step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a sees none", "b sees none"}));
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_EQ(engine.activeScene().objectCount(), 0u);
  EXPECT_EQ(engine.behaviourCount(), 0u);
}

TEST_F(Teardown, DestroyAskedForInsideOnDestroyHappensInTheSameFrame) {
  Witness* a = make("a");
  Witness* c = make("c");
  // Only a is handed to destroy below. Its onDestroy logs first and then destroys c, so c's line
  // comes second within the one step.
  a->destroyAlso = &c->gameObject();
  make("keep");
  engine::Object::destroy(&a->gameObject());
  engine.step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a sees none", "c sees none"}));
  ASSERT_EQ(engine.activeScene().objectCount(), 1u);
  EXPECT_EQ(engine.activeScene().rootObjects().at(0)->name(), "keep");
}

TEST_F(Teardown, UnloadingASceneCallsEveryObjectOnceAndEmptiesIt) {
  engine.sceneManager().setBuildList({{0, "full"}, {1, "empty"}});
  engine.sceneManager().loadSceneImmediately("full");
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 1000; ++i) {
    Witness* w = make("o" + std::to_string(i));
    if (i > 0) w->other = refs.back();  // each one points at the one before
    // The children carry no Witness, so 2000 objects go but only 1000 lines are logged.
    GameObject* child = engine.activeScene().createObject("child");
    child->transform().setParent(&w->transform(), false);
    refs.emplace_back(&w->gameObject());
  }
  // Moved out of the scene before the unload, so it adds no line to the log and its Witness is the
  // one behaviour counted at the end.
  GameObject* survivor = &make("survivor")->gameObject();
  engine.dontDestroyOnLoad(*survivor);
  engine.sceneManager().loadSceneImmediately("empty");
  ASSERT_EQ(log.size(), 1000u);
  EXPECT_EQ(log.front(), "o0 sees none");
  // Destroyed in creation order: each sees the one before it already gone.
  for (const std::string& line : log) EXPECT_EQ(line.find("sees other"), std::string::npos) << line;
  for (const auto& r : refs) EXPECT_FALSE(r);
  EXPECT_EQ(engine.activeScene().objectCount(), 0u);
  EXPECT_EQ(engine.persistentScene().objectCount(), 1u);
  engine.step(0.02f);
  EXPECT_EQ(engine.behaviourCount(), 1u);
}

TEST_F(Teardown, EngineEndCallsOnDestroyOfEveryScene) {
  std::vector<std::string> seen;
  {
    // This engine lives beside the fixture's. The static create and find have to reach it, or seen
    // would still be empty after the closing brace. seen is declared outside the block because the
    // destructor writes to it.
    Engine local;
    for (const char* name : {"x", "y"})
      GameObject::create(name)->addComponent<Witness>([&](Witness& w) { w.log = &seen; });
    local.dontDestroyOnLoad(*GameObject::find("y"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"x sees none", "y sees none"}));
}

}  // namespace
