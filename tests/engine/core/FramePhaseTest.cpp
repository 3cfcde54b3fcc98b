/*
 * Checks how a frame is put together: which steps run in which phase, in what order, and how
 * services add them. Small services and a component write a label into a shared trace when they
 * are called, and the tests compare the whole trace with the expected sequence. Other tests change
 * the steps while a phase is running, or look at how services are created and found. The last ones
 * cover the timing medians kept per phase and the way a quit request ends a run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "tests/engine/core/Probe.h"

using engine::Engine;
using engine::FramePhase;
using engine::GameObject;

namespace {

// Set by the fixture for the length of a test; while it is null, notes are dropped.
std::vector<std::string>* trace = nullptr;
void note(const std::string& what) {
  if (trace) trace->push_back(what);
}

// Declares one step in each of the phases given, labelled with its name.
class Early : public engine::Service {
 public:
  // The orders are counted per phase: this service comes before the components' update at order 0,
  // yet after their lateUpdate.
  explicit Early(Engine& e) : Service(e) {
    runIn(FramePhase::Update, -10, "early", [] { note("early.update"); });
    runIn(FramePhase::Late, 50, "early", [] { note("early.late"); });
  }
};
class Late : public engine::Service {
 public:
  // Mirrors Early with opposite signs, so the two swap places between the phases.
  explicit Late(Engine& e) : Service(e) {
    runIn(FramePhase::Update, 10, "late", [] { note("late.update"); });
    runIn(FramePhase::Late, -50, "late", [] { note("late.late"); });
  }
};
class Everywhere : public engine::Service {
 public:
  explicit Everywhere(Engine& e) : Service(e) {
    // Order 500 puts the note behind the lower-ordered steps of its phase. The phase is captured
    // by value because the step runs long after the loop variable is gone.
    for (FramePhase p : engine::kFramePhases)
      runIn(p, 500, "everywhere", [p] { note(engine::framePhaseName(p)); });
  }
};

class Frames : public engine::Component {
 public:
  void fixedUpdate() override { note("component.fixedUpdate"); }
  void update() override { note("component.update"); }
  void lateUpdate() override { note("component.lateUpdate"); }
};

class FramePhaseTest : public ::testing::Test {
 protected:
  void SetUp() override { trace = &calls; }
  // Cleared so that the pointer does not outlive the vector it points to.
  void TearDown() override { trace = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(FramePhaseTest, ServicesRunInDeclaredOrderWhateverOrderTheyWereAddedIn) {
  for (bool lateFirst : {false, true}) {
    SCOPED_TRACE(lateFirst ? "Late added first" : "Early added first");
    calls.clear();
    // A fixed step of zero turns the physics steps off, which is why component.fixedUpdate is
    // missing from the expected calls.
    Engine e(engine::EngineOptions{.fixedDeltaTime = 0.0f});
    if (lateFirst) {
      e.addService<Late>();
      e.addService<Early>();
    } else {
      e.addService<Early>();
      e.addService<Late>();
    }
    GameObject::create("c")->addComponent<Frames>();
    e.step(0.02f);
    // Update runs its orders -10, 0, 10 and Late runs -50, 0, 50, whichever service was added
    // first.
    EXPECT_EQ(calls, (std::vector<std::string>{"early.update", "component.update", "late.update",
                                               "late.late", "component.lateUpdate",
                                               "early.late"}));
  }
}

TEST_F(FramePhaseTest, PhasesRunInTheirFixedOrderWithPhysicsPhasesPerStep) {
  Engine e(engine::EngineOptions{.fixedDeltaTime = 0.01f});
  e.addService<Everywhere>();
  // 0.02 s holds two steps of 0.01 s, so fixed step, physics and contacts repeat as a group, not
  // each phase twice in a row.
  e.step(0.02f);  // two physics steps
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "input", "fixed step", "physics", "contacts", "fixed step", "physics",
                       "contacts", "update", "routines", "animation", "navigation", "late",
                       "audio", "draw", "end of frame"}));
}

TEST_F(FramePhaseTest, EqualOrdersRunByNameAndTheListingShowsTheEngineSteps) {
  Engine e;
  // Both share order 0 with the engine's own "update", so the name decides, and not the order of
  // adding.
  e.addFrameStep(FramePhase::Update, 0, "zeta", [] {});
  e.addFrameStep(FramePhase::Update, 0, "alpha", [] {});
  std::vector<std::string> names;
  for (const auto& s : e.frameSteps(FramePhase::Update)) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "update", "zeta"}));

  names.clear();
  // The order matters here: routines waiting for the end of the frame run before objects are
  // destroyed, and scenes change after that.
  for (const auto& s : e.frameSteps(FramePhase::EndOfFrame)) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"end-of-frame routines", "destroys", "scene changes",
                                             "compaction"}));
}

TEST_F(FramePhaseTest, StepAddedWhileItsPhaseRunsJoinsFromTheNextFrame) {
  Engine e;
  bool added = false;
  e.addFrameStep(FramePhase::Update, 0, "adder", [&] {
    note("adder");
    if (!added) {
      added = true;
      // Order -1 would sort it ahead of the running step, but it has to wait for the next frame
      // and then goes first.
      e.addFrameStep(FramePhase::Update, -1, "newcomer", [] { note("newcomer"); });
    }
  });
  e.step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
  calls.clear();
  e.step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"newcomer", "adder"}));
}

TEST_F(FramePhaseTest, StepRemovedWhileItsPhaseRunsDoesNotRun) {
  Engine e;
  // Captured by reference, because "b" gets its id only after "a" has been added.
  uint64_t victim = 0;
  e.addFrameStep(FramePhase::Update, 0, "a", [&] {
    note("a");
    e.removeFrameStep(victim);
  });
  victim = e.addFrameStep(FramePhase::Update, 1, "b", [] { note("b"); });
  e.step(0.02f);
  // The second frame removes the same id again, which must do no harm.
  e.step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(e.frameSteps(FramePhase::Update).size(), 2u);  // the engine's update and "a"
}

class Counted : public engine::Service {
 public:
  explicit Counted(Engine& e, int* runs) : Service(e) {
    runIn(FramePhase::Draw, 0, "counted", [runs] { ++*runs; });
  }
};

TEST_F(FramePhaseTest, AddServiceCreatesOnceAndPassesArguments) {
  Engine e;
  int runs = 0;
  Counted& a = e.addService<Counted>(&runs);
  // Returns the existing service and creates nothing. One step then counts a single run, so its
  // frame step was not added twice either.
  Counted& b = e.addService<Counted>(&runs);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(&e.service<Counted>(), &a);
  e.step(0.02f);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(e.missingServices().empty());
}

TEST_F(FramePhaseTest, ServiceUsedBeforeItWasAddedIsLoggedOnceAndAdded) {
  engine::LogCapture log;
  Engine e;
  // Asking for a service that was never added still creates it, but logs an error and lists it as
  // missing. The second request finds it and logs nothing more.
  Early& s = e.service<Early>();
  EXPECT_EQ(&e.service<Early>(), &s);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("addService<"));
  ASSERT_EQ(e.missingServices().size(), 1u);
  EXPECT_NE(e.missingServices()[0].find("Early"), std::string::npos);
  e.step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"early.update", "early.late"}));
}

TEST_F(FramePhaseTest, FindServiceNeverCreates) {
  Engine e;
  EXPECT_EQ(e.findService<Early>(), nullptr);
  // Asked twice to show that the first search left nothing behind.
  EXPECT_EQ(e.findService<Early>(), nullptr);
  EXPECT_TRUE(e.missingServices().empty());
}

TEST(FrameProfile, MediansPerPhaseOverTheKeptWindow) {
  engine::FrameProfile profile(3);
  // The window keeps the frames with updates 1, 3 and 100, whose median is 3. Physics adds 2 to
  // each, so the frame totals are 3, 5 and 102, with a median of 5.
  for (double update : {5.0, 1.0, 3.0, 100.0}) {  // the first falls out of the window
    profile.add(FramePhase::Update, update);
    profile.add(FramePhase::Physics, 1.0);
    profile.add(FramePhase::Physics, 1.0);  // two physics steps in a frame add up
    profile.endFrame();
  }
  EXPECT_EQ(profile.frameCount(), 3u);
  auto m = profile.medians();
  EXPECT_DOUBLE_EQ(m[engine::framePhaseIndex(FramePhase::Update)], 3.0);
  EXPECT_DOUBLE_EQ(m[engine::framePhaseIndex(FramePhase::Physics)], 2.0);
  EXPECT_DOUBLE_EQ(m[engine::framePhaseIndex(FramePhase::Draw)], 0.0);
  EXPECT_DOUBLE_EQ(profile.medianFrame(), 5.0);
}

TEST(FrameProfile, EvenCountTakesTheMiddlePairsMean) {
  engine::FrameProfile profile(10);
  for (double t : {4.0, 1.0, 2.0, 10.0}) {
    profile.add(FramePhase::Draw, t);
    profile.endFrame();
  }
  // Sorted, the times are 1, 2, 4 and 10; the middle pair 2 and 4 gives 3.
  EXPECT_DOUBLE_EQ(profile.medians()[engine::framePhaseIndex(FramePhase::Draw)], 3.0);
}

TEST(FrameProfile, EngineRecordsEveryFrame) {
  Engine e;
  e.run(7, 0.02f);
  EXPECT_EQ(e.profile().frameCount(), 7u);
  // These are real measurements, so only their sign can be checked.
  for (double t : e.profile().medians()) EXPECT_GE(t, 0.0);
}

class Quitter : public engine::Component {
 public:
  int updates = 0;
  void update() override {
    // Asks during the third update; that frame is still finished, so run reports 3 frames.
    if (++updates == 3) gameObject().engine().requestQuit(4);
  }
};

TEST(Quit, RunEndsAfterTheFrameThatAskedAndKeepsTheExitCode) {
  Engine e;
  auto* q = GameObject::create("q")->addComponent<Quitter>();
  EXPECT_EQ(e.run(100, 0.02f), 3);
  EXPECT_EQ(q->updates, 3);
  EXPECT_TRUE(e.quitRequested());
  EXPECT_EQ(e.exitCode(), 4);
  // The request stays in force, so a later run does not do a single frame.
  EXPECT_EQ(e.run(10, 0.02f), 0);
}

TEST(Quit, ApplicationQuitAsksTheRunningEngine) {
  Engine outer;
  {
    Engine inner;
    EXPECT_FALSE(engine::Application::isQuitting());
    // Reaches the newest engine only. Once that has ended, isQuitting answers for the outer
    // engine, which was never asked.
    engine::Application::quit();
    EXPECT_TRUE(inner.quitRequested());
    EXPECT_TRUE(engine::Application::isQuitting());
    EXPECT_EQ(inner.run(5, 0.02f), 0);
  }
  EXPECT_FALSE(outer.quitRequested());
  EXPECT_FALSE(engine::Application::isQuitting());
}

}  // namespace
