// The immediate-mode GUI pass reaches only the components that draw, in the order a walk of the
// loaded scenes finds them, and stays sound when a drawer changes the others while it draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/engine/core/Probe.h"

using engine::Engine;
using engine::GameObject;
using engine::Object;

namespace {

class Drawer : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string label;
  std::function<void()> action;  // run once, at the first draw
  void onGUI() override {
    if (log) log->push_back(label);
    if (action) std::exchange(action, nullptr)();
  }
};

// Draws through a base class that does the drawing.
class DerivedDrawer : public Drawer {};

class GuiPass : public ::testing::Test {
 protected:
  Drawer* add(GameObject* g, const std::string& label) {
    return g->addComponent<Drawer>([&](Drawer& d) {
      d.log = &log;
      d.label = label;
    });
  }
  std::vector<std::string> pass() {
    log.clear();
    engine.runGuiPass([this] { ++afterEach; });
    return log;
  }
  std::vector<std::string> log;
  int afterEach = 0;
  Engine engine;
};

using Labels = std::vector<std::string>;

TEST_F(GuiPass, OnlyComponentsThatDrawAreListed) {
  GameObject* g = GameObject::create("g");
  g->addComponent<skyway_test::Probe>();  // no onGUI of its own
  add(g, "a");
  g->addComponent<DerivedDrawer>();
  EXPECT_EQ(engine.guiDrawerCount(), 2u);
  EXPECT_EQ(engine.behaviourCount(), 3u);
}

TEST_F(GuiPass, OrderFollowsScenesThenObjectsThenComponents) {
  GameObject* kept = GameObject::create("kept");
  GameObject* a = GameObject::create("a");
  GameObject* b = GameObject::create("b");
  add(kept, "kept");
  add(b, "b1");
  add(a, "a1");  // added later, but its object comes first
  add(b, "b2");
  GameObject* child = GameObject::create("child");
  child->transform().setParent(&a->transform());
  add(child, "child");
  engine.dontDestroyOnLoad(*kept);  // the persistent scene draws after the active one
  EXPECT_EQ(pass(), (Labels{"a1", "b1", "b2", "child", "kept"}));
  EXPECT_EQ(afterEach, 5);
  EXPECT_EQ(pass(), (Labels{"a1", "b1", "b2", "child", "kept"}));
}

TEST_F(GuiPass, DisabledInactiveAndDestroyedDrawersAreSkipped) {
  GameObject* a = GameObject::create("a");
  GameObject* b = GameObject::create("b");
  GameObject* c = GameObject::create("c");
  Drawer* da = add(a, "a");
  add(b, "b");
  add(c, "c");
  da->setEnabled(false);
  b->setActive(false);
  Object::destroyImmediate(c);
  EXPECT_EQ(pass(), Labels{});
  EXPECT_EQ(engine.guiDrawerCount(), 2u);
  da->setEnabled(true);
  b->setActive(true);
  EXPECT_EQ(pass(), (Labels{"a", "b"}));
}

// Each row: what the first drawer does to the second (which comes later) while it draws, and
// who draws in that pass and, after the frame's end, in the next.
struct DuringPassCase {
  const char* name;
  std::function<void(Drawer& second, std::vector<std::string>& log)> act;
  Labels thisPass, nextPass;
};

TEST(GuiPassDuring, ChangesMadeWhileDrawingTakeEffectSafely) {
  const std::vector<DuringPassCase> cases = {
      {"disable", [](Drawer& d, auto&) { d.setEnabled(false); }, {"first"}, {"first"}},
      {"deactivate",
       [](Drawer& d, auto&) { d.gameObject().setActive(false); },
       {"first"},
       {"first"}},
      {"destroy object now",
       [](Drawer& d, auto&) { Object::destroyImmediate(&d.gameObject()); },
       {"first"},
       {"first"}},
      {"destroy component now",
       [](Drawer& d, auto&) { Object::destroyImmediate(&d); },
       {"first"},
       {"first"}},
      // A destroy at the end of the frame leaves it drawing in this pass.
      {"destroy later",
       [](Drawer& d, auto&) { Object::destroy(&d.gameObject()); },
       {"first", "second"},
       {"first"}},
      {"add a drawer",
       [](Drawer& d, std::vector<std::string>& log) {
         d.gameObject().addComponent<Drawer>([&](Drawer& added) {
           added.log = &log;
           added.label = "added";
         });
       },
       {"first", "second"},
       {"first", "second", "added"}},
  };
  for (const DuringPassCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> log;
    Engine engine;
    auto make = [&](const char* name) {
      return GameObject::create(name)->addComponent<Drawer>([&](Drawer& d) {
        d.log = &log;
        d.label = name;
      });
    };
    Drawer* first = make("first");
    Drawer* second = make("second");
    first->action = [&, second] { row.act(*second, log); };
    engine.runGuiPass(nullptr);
    EXPECT_EQ(log, row.thisPass);
    engine.step(0.02f);  // the frame ends: deferred destroys happen
    log.clear();
    engine.runGuiPass(nullptr);
    EXPECT_EQ(log, row.nextPass);
  }
}

TEST_F(GuiPass, EnablingALaterDrawerLetsItDrawInThisPass) {
  Drawer* first = add(GameObject::create("first"), "first");
  Drawer* second = add(GameObject::create("second"), "second");
  second->setEnabled(false);
  first->action = [&] { second->setEnabled(true); };
  EXPECT_EQ(pass(), (Labels{"first", "second"}));
}

TEST_F(GuiPass, ASceneChangeDropsItsDrawersAndKeepsThePersistentOnes) {
  engine.sceneManager().setBuildList({{0, "one"}, {1, "two"}});
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately(0));
  GameObject* kept = GameObject::create("kept");
  add(kept, "kept");
  add(GameObject::create("gone"), "gone");
  engine.dontDestroyOnLoad(*kept);
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately(1));
  add(GameObject::create("new"), "new");
  EXPECT_EQ(pass(), (Labels{"new", "kept"}));
  EXPECT_EQ(engine.guiDrawerCount(), 2u);
}

}  // namespace
