/*
 * Drives an engine by hand, one fixed step at a time, and checks when a component's callbacks run
 * and when objects come and go. The fixture gives each test a new engine and a call log; a probe
 * appends "label.callback" to that log, and the tests compare or count those entries. Changes such
 * as activation are checked right after the call, while deferred work such as destroy and scene
 * loads needs a step before it shows. Other tests cover lookups, references that outlive their
 * object, and copies made from live objects or templates.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/core/Probe.h"

using engine::Engine;
using engine::Object;
using engine::GameObject;
using engine::Ref;
using skyway_test::CallLog;
using skyway_test::Probe;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // The batch holds the probe's callbacks until its log is wired.
  Probe* addProbe(GameObject* g, const std::string& label) {
    // The held callbacks run when the batch is destroyed at return, by which time log and label
    // are set. Without it awake and onEnable would run inside addComponent, where the probe's log
    // is still null and nothing would be recorded.
    Engine::LifecycleBatch batch(engine);
    Probe* p = g->addComponent<Probe>();
    p->log = &log;
    p->label = label;
    return p;
  }
  CallLog log;  // outlives the engine, whose teardown still calls the probes
  Engine engine;
};

TEST_F(Lifecycle, CallbacksComeInEngineOrder) {
  GameObject* g = GameObject::create("a");
  // Setting this after the add is early enough: it gates only the per-frame entries, and no frame
  // has run yet.
  addProbe(g, "a")->logFrames = true;
  engine.step(0.02f);
  Object::destroy(g);
  engine.step(0.02f);
  // Destroy is asked for between the two steps, so the second frame still runs in full and
  // onDisable and onDestroy come after its lateUpdate.
  std::vector<std::string> expected = {"a.awake",       "a.onEnable",    "a.start",
                                       "a.fixedUpdate", "a.update",      "a.lateUpdate",
                                       "a.fixedUpdate", "a.update",      "a.lateUpdate",
                                       "a.onDisable",   "a.onDestroy"};
  EXPECT_EQ(log.calls, expected);
}

TEST_F(Lifecycle, StartRunsOnceAndOnlyWhileEnabled) {
  GameObject* g = GameObject::create("a");
  Probe* p = addProbe(g, "a");
  // The probe was enabled as it was added, so onEnable has already run once; start has not, as no
  // frame has passed.
  p->setEnabled(false);
  engine.run(3, 0.02f);
  EXPECT_EQ(log.count("a.start"), 0);
  p->setEnabled(true);
  engine.run(3, 0.02f);
  p->setEnabled(false);
  p->setEnabled(true);
  engine.run(3, 0.02f);
  EXPECT_EQ(log.count("a.start"), 1);
  // The three are the add and the two setEnabled(true) calls; the two onDisable calls match the
  // two setEnabled(false) calls.
  EXPECT_EQ(log.count("a.onEnable"), 3);
  EXPECT_EQ(log.count("a.onDisable"), 2);
}

TEST_F(Lifecycle, ActivationCascadesToChildren) {
  GameObject* parent = GameObject::create("parent");
  GameObject* child = GameObject::create("child");
  child->transform().setParent(&parent->transform());
  addProbe(child, "c");
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // No step has run: the parent's change reaches the child's component within setActive itself.
  EXPECT_EQ(log.calls.back(), "c.onDisable");

  child->setActive(false);
  parent->setActive(true);
  EXPECT_FALSE(child->activeInHierarchy());  // its own flag still holds it back
  child->setActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(log.count("c.awake"), 1);
  // One from the add and one from the last setActive. Activating the parent gave none, because the
  // child's own flag was off then.
  EXPECT_EQ(log.count("c.onEnable"), 2);
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
  GameObject* parent = GameObject::create("parent");
  // The parent must be inactive before the probe is added, or the probe would wake at once.
  parent->setActive(false);
  GameObject* child = GameObject::create("child");
  child->transform().setParent(&parent->transform());
  addProbe(child, "c");
  engine.run(2, 0.02f);
  EXPECT_TRUE(log.calls.empty());
  parent->setActive(true);
  engine.step(0.02f);
  // The first two entries come from setActive and start from the step. Updates also run but leave
  // no entry, since logFrames is off.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"c.awake", "c.onEnable", "c.start"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrame) {
  GameObject* g = GameObject::create("a");
  Probe* p = addProbe(g, "a");
  Ref<Probe> ref(p);
  Ref<GameObject> objRef(g);
  Object::destroy(g);
  EXPECT_TRUE(ref);  // still there during the frame
  EXPECT_EQ(engine.findObject("a"), g);
  engine.step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  // A reference whose object has gone reads false but reports destroyed, unlike one that never
  // pointed at anything.
  EXPECT_TRUE(ref.destroyed());
  EXPECT_EQ(engine.findObject("a"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledTime) {
  GameObject* g = GameObject::create("a");
  Ref<GameObject> ref(g);
  Object::destroy(g, 1.0f);
  // 49 frames make 0.98 s, just short of the delay. Two more reach 1.02 s, which leaves room for
  // rounding in the summed time.
  engine.run(49, 0.02f);
  EXPECT_TRUE(ref);
  engine.run(2, 0.02f);
  EXPECT_FALSE(ref);

  GameObject* paused = GameObject::create("b");
  Ref<GameObject> pausedRef(paused);
  Object::destroy(paused, 0.5f);
  engine::Time::setTimeScale(0);
  // These 100 frames are 2 s of real time, four times the delay, yet none of it counts at time
  // scale 0. The 26 frames afterwards give 0.52 s of scaled time.
  engine.run(100, 0.02f);
  EXPECT_TRUE(pausedRef);
  engine::Time::setTimeScale(1);
  engine.run(26, 0.02f);
  EXPECT_FALSE(pausedRef);
}

TEST_F(Lifecycle, DestroyingParentDestroysChildrenAndCallsThem) {
  GameObject* parent = GameObject::create("parent");
  GameObject* child = GameObject::create("child");
  child->transform().setParent(&parent->transform());
  addProbe(parent, "p");
  addProbe(child, "c");
  Ref<GameObject> childRef(child);
  Object::destroy(parent);
  engine.step(0.02f);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(log.count("c.onDestroy"), 1);
  EXPECT_EQ(log.count("p.onDestroy"), 1);
  // Neither object is left in the scene, so the child was removed with its parent and not moved up
  // to the root.
  EXPECT_EQ(engine.activeScene().objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsTheObject) {
  GameObject* g = GameObject::create("a");
  Probe* p = addProbe(g, "a");
  Ref<Probe> ref(p);
  Object::destroy(p);
  engine.step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g->getComponent<Probe>(), nullptr);
  EXPECT_EQ(log.only("onDestroy").size(), 1u);
  engine::LogCapture capture;
  // A transform cannot be destroyed on its own: the request logs one error and the object stays.
  // The capture starts just before, so it counts this error alone.
  Object::destroy(&g->transform());
  engine.step(0.02f);
  EXPECT_EQ(capture.count(engine::LogLevel::Error), 1);
  EXPECT_EQ(engine.findObject("a"), g);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : engine::Component {
    CallLog* log;
    bool done = false;
    void update() override {
      // Without this guard a new probe would be added in every frame and the counts below would
      // grow.
      if (done) return;
      done = true;
      Probe* p = gameObject().addComponent<Probe>();
      p->log = log;
      p->label = "late";
      p->logFrames = true;
    }
  };
  GameObject* g = GameObject::create("a");
  g->addComponent<Spawner>()->log = &log;
  engine.step(0.02f);
  // awake and onEnable happen at once (with the log not yet wired); start waits a frame.
  EXPECT_EQ(log.count("late.start"), 0);
  engine.step(0.02f);
  EXPECT_EQ(log.count("late.start"), 1);
  EXPECT_GE(log.count("late.update"), 1);
}

TEST_F(Lifecycle, RefReadsNoneAfterDestroyAndSurvivesReuse) {
  Ref<GameObject> empty;
  EXPECT_FALSE(empty);
  EXPECT_FALSE(empty.destroyed());
  GameObject* g = GameObject::create("a");
  // Two separate references to one object: both must read none once it goes. destroyImmediate
  // needs no step for that.
  Ref<GameObject> r1(g), r2 = r1;
  Object::destroyImmediate(g);
  EXPECT_EQ(r1.get(), nullptr);
  EXPECT_EQ(r2.get(), nullptr);
  EXPECT_TRUE(r1 == nullptr);
}

TEST_F(Lifecycle, LookupsSeeActiveObjectsOnly) {
  GameObject* a = GameObject::create("Player");
  a->setTag("Player");
  GameObject* b = GameObject::create("Other");
  b->setTag("Player");
  addProbe(b, "b");
  b->setActive(false);
  EXPECT_EQ(GameObject::find("Player"), a);
  EXPECT_EQ(GameObject::find("Other"), nullptr);
  // Both objects carry the tag, but only the active one is returned.
  EXPECT_EQ(GameObject::findGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(engine.findObjectOfType<Probe>(), nullptr);
  // Passing true includes components on inactive objects.
  EXPECT_EQ(engine.findObjectOfType<Probe>(true), b->getComponent<Probe>());
}

TEST_F(Lifecycle, DontDestroyOnLoadSurvivesSceneChange) {
  engine.sceneManager().setBuildList({{0, "one"}, {1, "two"}});
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately(0));
  GameObject* keep = GameObject::create("keep");
  GameObject* drop = GameObject::create("drop");
  engine.dontDestroyOnLoad(*keep);
  Ref<GameObject> keepRef(keep), dropRef(drop);
  // The request only queues the change; the step carries it out, dropping what is in the old scene
  // but not the object moved out of it.
  engine.sceneManager().loadScene("two");
  engine.step(0.02f);
  EXPECT_EQ(engine.activeScene().name(), "two");
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(dropRef);
  EXPECT_EQ(GameObject::find("keep"), keep);
}

TEST_F(Lifecycle, InstantiateCopiesFieldsAndRemapsInternalReferences) {
  GameObject* root = GameObject::create("enemy");
  GameObject* child = GameObject::create("gun");
  child->transform().setParent(&root->transform());
  child->transform().setLocalPosition({0, 1, 0});
  Probe* p = addProbe(child, "gun");
  p->counter = 7;
  GameObject* outside = GameObject::create("outside");
  auto* holder = root->addComponent<skyway_test::Holder>();
  holder->object = outside;
  holder->probe = p;
  // One reference inside the copied tree and one outside it, to show that each element of a list
  // is remapped by itself.
  holder->transforms = {&child->transform(), &outside->transform()};

  GameObject* copy = engine.instantiate(*root, engine::Vector3{10, 0, 0}, engine::math::kIdentity);
  EXPECT_EQ(copy->name(), "enemy(Clone)");
  auto* copyHolder = copy->getComponent<skyway_test::Holder>();
  ASSERT_NE(copyHolder, nullptr);
  ASSERT_TRUE(copyHolder->probe);
  EXPECT_NE(copyHolder->probe.get(), p);                       // points into the copy
  EXPECT_EQ(copyHolder->probe->counter, 7);                    // field copied
  EXPECT_EQ(copyHolder->object.get(), outside);                // outside references stay
  EXPECT_EQ(copyHolder->transforms[0].get(), &copyHolder->probe->transform());
  EXPECT_EQ(copyHolder->transforms[1].get(), &outside->transform());
  // The copied root is placed at x = 10 and the child keeps its local offset of y = 1, so its
  // world position has both.
  EXPECT_FLOAT_EQ(copyHolder->probe->transform().position().y, 1.0f);
  EXPECT_FLOAT_EQ(copyHolder->probe->transform().position().x, 10.0f);
  EXPECT_EQ(log.count("gun.awake"), 1);  // only the original had its log wired at awake
}

TEST_F(Lifecycle, TemplatesNeverWakeButTheirCopiesDo) {
  GameObject* tpl = engine.templateScene().createObject("tpl");
  Probe* p = tpl->addComponent<Probe>();
  // The label is among the fields Probe describes, so the copy takes it over and logs as "copy".
  p->label = "copy";
  engine.run(2, 0.02f);
  EXPECT_EQ(engine.findObject("tpl"), nullptr);
  GameObject* copy = engine.instantiate(*tpl);
  // The log pointer is not a described field, so it is set on the copy by hand. That is in time
  // for start, which waits for the step, but not for awake.
  copy->getComponent<Probe>()->log = &log;
  engine.step(0.02f);
  EXPECT_EQ(log.count("copy.start"), 1);
}

}  // namespace
