#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::Engine;
using engine::GameObject;
using engine::Routine;

namespace {

class Ticker : public engine::Component {
 public:
  int ticks = 0;
  int pings = 0;
  // Its frame holds this, so a test sees the frame (and its locals) freed.
  std::shared_ptr<int> frames = std::make_shared<int>(0);

  Routine Tick() {
    std::shared_ptr<int> hold = frames;
    for (;;) {
      ++ticks;
      co_await engine::NextFrame();
    }
  }
  void Ping() { ++pings; }
  long liveFrames() const { return frames.use_count() - 1; }
};

Routine nudge(Ticker& target) {
  for (;;) {
    co_await engine::NextFrame();
    ++target.ticks;
  }
}

}  // namespace

SKYWAY_REGISTER(Ticker).routine("Tick", &Ticker::Tick).method("Ping", &Ticker::Ping);

namespace {

class RoutineOwnership : public ::testing::Test {
 protected:
  Engine engine;
  Ticker* a = GameObject::create("a")->addComponent<Ticker>();
  Ticker* b = GameObject::create("b")->addComponent<Ticker>();
};

TEST_F(RoutineOwnership, NamedRoutineReturnsAHandleThatStopsJustThatOne) {
  engine::RoutineHandle first = a->startRoutine("Tick");
  engine::RoutineHandle second = a->startRoutine("Tick");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(a->liveFrames(), 2);
  a->stopRoutine(first);
  EXPECT_FALSE(engine.scheduler().isRunning(first));
  EXPECT_TRUE(engine.scheduler().isRunning(second));
  EXPECT_EQ(a->liveFrames(), 1);  // the stopped frame is freed at once
  const int before = a->ticks;
  engine.run(3, 0.02f);
  EXPECT_EQ(a->ticks, before + 3);  // only the second one goes on
}

TEST_F(RoutineOwnership, NamesThatAreNotRoutinesGiveNoHandle) {
  engine::LogCapture log;
  EXPECT_FALSE(a->startRoutine("Ping"));
  EXPECT_EQ(a->pings, 0);  // an operation is not run by startRoutine
  EXPECT_FALSE(a->startRoutine("Nothing"));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
  EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
  // Calling the routine by name as an operation still starts it.
  EXPECT_TRUE(a->callMethod("Tick"));
  EXPECT_EQ(engine.scheduler().runningRoutines(), 1u);
}

TEST_F(RoutineOwnership, NamedRoutineOnAnInactiveObjectIsRefusedWithoutRunning) {
  a->gameObject().setActive(false);
  EXPECT_FALSE(a->startRoutine("Tick"));
  EXPECT_EQ(a->ticks, 0);
  EXPECT_EQ(a->liveFrames(), 0);
}

// A's routine run by B reads A: it ends when A is destroyed, though B lives on.
TEST_F(RoutineOwnership, AnotherComponentsRoutineEndsWithThatComponent) {
  engine::LogCapture log;
  engine::RoutineHandle h = b->startRoutine(a->Tick());
  ASSERT_TRUE(h);
  engine.step(0.02f);
  EXPECT_EQ(a->ticks, 2);
  std::shared_ptr<int> frames = a->frames;  // outlives a
  engine::Object::destroyImmediate(&a->gameObject());
  EXPECT_EQ(frames.use_count(), 2);  // the frame is parked until its next resume
  engine.step(0.02f);
  EXPECT_FALSE(engine.scheduler().isRunning(h));
  EXPECT_EQ(frames.use_count(), 1);
  EXPECT_TRUE(log.contains("the component it belongs to was destroyed"));
}

TEST_F(RoutineOwnership, FreeRoutineGivenAComponentEndsWithIt) {
  engine::RoutineHandle h = a->startRoutine(nudge(*b));
  engine.run(2, 0.02f);
  EXPECT_EQ(b->ticks, 2);
  engine::Object::destroyImmediate(&b->gameObject());
  engine.run(2, 0.02f);
  EXPECT_FALSE(engine.scheduler().isRunning(h));
}

TEST_F(RoutineOwnership, OwnRoutineIsStoppedWithItsOwnerAsBefore) {
  engine::RoutineHandle h = a->startRoutine(a->Tick());
  std::shared_ptr<int> frames = a->frames;
  engine::Object::destroyImmediate(&a->gameObject());
  EXPECT_FALSE(engine.scheduler().isRunning(h));
  EXPECT_EQ(frames.use_count(), 1);
}

}  // namespace
