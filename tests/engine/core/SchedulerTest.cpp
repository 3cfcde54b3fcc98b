/*
 * Steps an engine by hand to check everything that waits on its clock: delayed calls by name,
 * routines that suspend and resume, and the fixed physics steps. Delayed calls are observed
 * through a probe's counter and log, routines through a recorder that lists events, often tagged
 * with the frame number. Most delays are a few frames of 0.02 s, so the expected frame can be
 * worked out by hand. Time scale 0 is used throughout to tell scaled waits from real-time ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/core/Probe.h"

using engine::Engine;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using skyway_test::CallLog;
using skyway_test::Probe;

namespace {

constexpr float kFrame = 0.02f;

class Delayed : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is wired after the add, so awake and onEnable leave no entry. The label keeps its
    // default, which is why entries read "p.Tick".
    probe = GameObject::create("p")->addComponent<Probe>();
    probe->log = &log;
  }
  CallLog log;  // outlives the engine, whose teardown still calls the probes
  Engine engine;
  Probe* probe;
};

TEST_F(Delayed, InvokeFiresOnceAfterItsDelay) {
  probe->invoke("Tick", 0.1f);
  EXPECT_TRUE(probe->isInvoking("Tick"));
  engine.run(4, kFrame);  // 0.08 s
  EXPECT_EQ(probe->counter, 0);
  // Six frames make 0.12 s, one frame more than the delay needs, so rounding in the summed time
  // cannot matter.
  engine.run(2, kFrame);
  EXPECT_EQ(probe->counter, 1);
  EXPECT_FALSE(probe->isInvoking("Tick"));
  engine.run(20, kFrame);
  EXPECT_EQ(probe->counter, 1);
}

TEST_F(Delayed, RepeatingCallsKeepTheirRate) {
  probe->invokeRepeating("Tick", 0.1f, 0.2f);
  engine.run(50, kFrame);  // 1 s: fires at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(probe->counter, 5);
  probe->cancelInvoke("Tick");
  // The next call would have been due at 1.1 s, well inside this second one.
  engine.run(50, kFrame);
  EXPECT_EQ(probe->counter, 5);
}

TEST_F(Delayed, CancelByNameLeavesOthers) {
  probe->invoke("Tick", 0.1f);
  probe->invoke("Other", 0.1f);
  probe->cancelInvoke("Tick");
  EXPECT_FALSE(probe->isInvoking("Tick"));
  EXPECT_TRUE(probe->isInvoking("Other"));
  EXPECT_TRUE(probe->isInvoking());
  engine.run(10, kFrame);
  EXPECT_EQ(log.count("p.Tick"), 0);
  EXPECT_EQ(log.count("p.Other"), 1);
  probe->invoke("Tick", 1);
  probe->invoke("Other", 1);
  // Without a name it cancels every pending call of this component.
  probe->cancelInvoke();
  EXPECT_FALSE(probe->isInvoking());
}

TEST_F(Delayed, ScaledTimeZeroHoldsCalls) {
  probe->invoke("Tick", 0.1f);
  Time::setTimeScale(0);
  // Two seconds of real time, twenty times the delay, none of which counts.
  engine.run(100, kFrame);
  EXPECT_EQ(probe->counter, 0);
  Time::setTimeScale(1);
  engine.run(6, kFrame);
  EXPECT_EQ(probe->counter, 1);
}

TEST_F(Delayed, UnknownOperationIsAnErrorNotACall) {
  engine::LogCapture capture;
  probe->invoke("NoSuchThing", 0);
  // The error comes from invoke itself; no step has run.
  EXPECT_TRUE(capture.contains("NoSuchThing"));
  EXPECT_FALSE(probe->isInvoking());
}

TEST_F(Delayed, DestroyedOwnerNeverGetsItsCall) {
  probe->invoke("Tick", 0.1f);
  // The object goes at the end of the first frame, at 0.02 s, before the call is due at 0.1 s.
  engine::Object::destroy(&probe->gameObject());
  engine.run(10, kFrame);
  // Read from the log and not from probe->counter, since the probe no longer exists here.
  EXPECT_EQ(log.count("p.Tick"), 0);
  // The call was removed from the queue, not merely passed over.
  EXPECT_EQ(engine.scheduler().pendingInvokes(), 0u);
}

// ---- Routines.

struct Recorder : engine::Component {
  std::vector<std::string> events;
  // The use count is one for this member plus one for each live Forever frame.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  bool flag = false;

  Routine Seconds(double s) {
    events.push_back("begin");
    co_await engine::WaitForSeconds(s);
    events.push_back("after " + std::to_string(engine::Time::frameCount()));
  }
  Routine Realtime(double s) {
    co_await engine::WaitForSecondsRealtime(s);
    events.push_back("real " + std::to_string(engine::Time::frameCount()));
  }
  Routine Frames() {
    // Three entries in three successive frames; the third wait is followed by nothing, so the
    // routine then just ends.
    for (int i = 0; i < 3; ++i) {
      events.push_back("frame " + std::to_string(engine::Time::frameCount()));
      co_await engine::NextFrame();
    }
  }
  Routine EndOfFrame() {
    co_await engine::EndOfFrame();
    events.push_back("end");
  }
  Routine Until() {
    co_await engine::WaitUntil([this] { return flag; });
    events.push_back("until " + std::to_string(engine::Time::frameCount()));
  }
  Routine Child() {
    events.push_back("child begin");
    co_await engine::NextFrame();
    events.push_back("child end");
  }
  Routine Parent() {
    events.push_back("parent begin");
    // The child starts within this expression and shares the caller's frame up to its own first
    // wait.
    co_await Child();
    events.push_back("parent end");
  }
  // Holds a shared_ptr in its frame, so tests can see the frame's locals destroyed.
  Routine Forever() {
    std::shared_ptr<int> hold = alive;
    for (;;) co_await engine::NextFrame();
  }
  // Marks the late callbacks of each frame, so a test can tell whether a routine resumed before or
  // after them.
  void lateUpdate() override { events.push_back("late"); }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { rec = GameObject::create("r")->addComponent<Recorder>(); }
  // Used to drop the "late" marks where only the routine's own events matter.
  std::vector<std::string> without(const std::string& skip) {
    std::vector<std::string> out;
    for (auto& e : rec->events)
      if (e != skip) out.push_back(e);
    return out;
  }
  Engine engine;
  Recorder* rec;
};

TEST_F(Routines, RunAtOnceUpToTheirFirstWait) {
  rec->startRoutine(rec->Seconds(1));
  EXPECT_EQ(rec->events, std::vector<std::string>{"begin"});
}

TEST_F(Routines, WaitForSecondsUsesScaledTime) {
  rec->startRoutine(rec->Seconds(0.1));
  engine.run(4, kFrame);
  // After 0.08 s only "begin" is there.
  EXPECT_EQ(without("late").size(), 1u);
  engine.run(1, kFrame);  // t = 0.1 in frame 5
  EXPECT_EQ(without("late").back(), "after 5");

  rec->events.clear();
  rec->startRoutine(rec->Seconds(0.1));
  Time::setTimeScale(0);
  engine.run(50, kFrame);
  EXPECT_EQ(without("late").size(), 1u);  // still waiting
  Time::setTimeScale(1);
  engine.run(5, kFrame);
  EXPECT_EQ(without("late").size(), 2u);
}

TEST_F(Routines, ZeroWaitStillLastsAFrame) {
  rec->startRoutine(rec->Seconds(0));
  EXPECT_EQ(rec->events.size(), 1u);
  engine.step(kFrame);
  // The engine starts at frame 0, so even a wait of zero seconds resumes in the next frame and not
  // at once.
  EXPECT_EQ(without("late").back(), "after 1");
}

TEST_F(Routines, RealtimeWaitIgnoresTimeScale) {
  Time::setTimeScale(0);
  rec->startRoutine(rec->Realtime(0.1));
  // Five frames of 0.02 s are 0.1 s of real time, although scaled time stands still.
  engine.run(5, kFrame);
  EXPECT_EQ(without("late"), std::vector<std::string>{"real 5"});
}

TEST_F(Routines, NextFrameResumesEachFrameBeforeLateCallbacks) {
  engine.step(kFrame);  // frame 1
  rec->events.clear();
  rec->startRoutine(rec->Frames());
  engine.run(2, kFrame);
  // The routine starts between frames, while the count still reads 1, so "frame 1" has no "late"
  // after it. In the next two frames it resumes before the late callbacks.
  EXPECT_EQ(rec->events, (std::vector<std::string>{"frame 1", "frame 2", "late", "frame 3", "late"}));
}

TEST_F(Routines, EndOfFrameResumesAfterLateCallbacks) {
  rec->startRoutine(rec->EndOfFrame());
  engine.step(kFrame);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"late", "end"}));
}

TEST_F(Routines, WaitUntilChecksEveryFrame) {
  rec->startRoutine(rec->Until());
  engine.run(3, kFrame);
  EXPECT_TRUE(without("late").empty());
  // Set after frame 3, so the condition is first found true in frame 4.
  rec->flag = true;
  engine.step(kFrame);
  EXPECT_EQ(without("late"), std::vector<std::string>{"until 4"});
}

TEST_F(Routines, AwaitedRoutineRunsToItsEndFirst) {
  rec->startRoutine(rec->Parent());
  EXPECT_EQ(rec->events, (std::vector<std::string>{"parent begin", "child begin"}));
  engine.step(kFrame);
  // Both ends fall in the same frame: the parent goes on as soon as its child finishes, without
  // waiting for another one.
  EXPECT_EQ(without("late"),
            (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end"}));
}

TEST_F(Routines, StopOneOrAllFreesTheirFrames) {
  auto a = rec->startRoutine(rec->Forever());
  rec->startRoutine(rec->Forever());
  // The member itself and the two suspended frames.
  EXPECT_EQ(rec->alive.use_count(), 3);
  rec->stopRoutine(a);
  EXPECT_EQ(rec->alive.use_count(), 2);
  rec->stopAllRoutines();
  EXPECT_EQ(rec->alive.use_count(), 1);
  EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

TEST_F(Routines, DeactivationAndDestructionStopRoutines) {
  rec->startRoutine(rec->Forever());
  rec->gameObject().setActive(false);
  EXPECT_EQ(rec->alive.use_count(), 1);
  EXPECT_FALSE(rec->startRoutine(rec->Forever()));  // refused on an inactive object
  rec->gameObject().setActive(true);
  rec->startRoutine(rec->Forever());
  // The recorder is about to be destroyed, so its member cannot be read afterwards. The weak
  // pointer expires only if both the member and the frame's copy are gone.
  std::weak_ptr<int> watch = rec->alive;
  engine::Object::destroy(&rec->gameObject());
  engine.step(kFrame);
  EXPECT_TRUE(watch.expired());  // the frame's copy went with the component
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutines) {
  rec->startRoutine(rec->Forever());
  // Unlike deactivating the object, this leaves the routine running.
  rec->setEnabled(false);
  engine.step(kFrame);
  EXPECT_EQ(engine.scheduler().runningRoutines(), 1u);
}

// ---- Time and physics steps.

struct StepCounter : engine::Component {
  int steps = 0;
  float seenDelta = 0;
  void fixedUpdate() override {
    ++steps;
    // Within a physics step deltaTime reads the fixed step, not the length of the frame.
    seenDelta = Time::deltaTime();
  }
};

TEST(Clock, PhysicsStepsFollowTheAccumulator) {
  Engine engine;
  auto* c = GameObject::create("c")->addComponent<StepCounter>();
  engine.run(60, 1.0f / 60.0f);  // one second of 60 Hz frames
  // One second holds 50 steps of 0.02 s. A frame of about 0.0167 s is shorter than a step, so some
  // frames run none and the remainder carries over.
  EXPECT_EQ(c->steps, 50);
  EXPECT_FLOAT_EQ(c->seenDelta, 0.02f);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
  EXPECT_EQ(Time::frameCount(), 60);
}

TEST(Clock, LongFramesAreCappedAndTimeScaleZeroStopsSteps) {
  Engine engine;
  auto* c = GameObject::create("c")->addComponent<StepCounter>();
  engine.step(5.0f);  // a stall: capped at a third of a second
  // A third of a second holds 16.7 steps of 0.02 s; uncapped, five seconds would need 250.
  EXPECT_LE(c->steps, 17);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6f);
  // The cap applies to scaled time only; the unscaled delta keeps the full stall.
  EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f, 1e-6f);
  int before = c->steps;
  Time::setTimeScale(0);
  engine.run(50, 0.02f);
  EXPECT_EQ(c->steps, before);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  // The 5 s stall plus 50 frames of 0.02 s.
  EXPECT_NEAR(Time::unscaledTime(), 6.0f, 1e-4f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 6.0f, 1e-4f);
}

}  // namespace
