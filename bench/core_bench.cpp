// Frame-loop costs: many components with a per-frame callback, and many pending delayed calls
// and waiting routines.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

struct Empty : engine::Component {
  int frames = 0;
  void update() override { ++frames; }
  void Never() {}
  engine::Routine Wait() { co_await engine::WaitForSeconds(1e9); }
};

// Counts its delayed calls and routine wake-ups, so the benchmark shows they came due.
struct Due : engine::Component {
  static inline int64_t calls = 0;
  static inline int64_t wakes = 0;
  void Tick() { ++calls; }
  engine::Routine Every(double seconds) {
    for (;;) {
      co_await engine::WaitForSeconds(seconds);
      ++wakes;
    }
  }
};

}  // namespace

SKYWAY_REGISTER(Empty).method("Never", &Empty::Never);
SKYWAY_REGISTER(Due).method("Tick", &Due::Tick);

static void BM_Frame10kComponents(benchmark::State& state) {
  engine::Log::setConsole(false);
  engine::Engine e;
  for (int i = 0; i < 10000; ++i) engine::GameObject::create("o")->addComponent<Empty>();
  e.step(1.0f / 60);
  for (auto _ : state) e.step(1.0f / 60);
}
BENCHMARK(BM_Frame10kComponents)->Unit(benchmark::kMicrosecond);

static void BM_Frame10kInvokesAnd10kRoutines(benchmark::State& state) {
  engine::Log::setConsole(false);
  engine::Engine e;
  for (int i = 0; i < 10000; ++i) {
    auto* c = engine::GameObject::create("o")->addComponent<Empty>();
    c->invoke("Never", 1e9f);
    c->startRoutine(c->Wait());
  }
  e.step(1.0f / 60);
  for (auto _ : state) e.step(1.0f / 60);
}
BENCHMARK(BM_Frame10kInvokesAnd10kRoutines)->Unit(benchmark::kMicrosecond);

// 10,000 repeating delayed calls and 10,000 routines, all due in every frame: the frame's cost
// of running them (the calls re-queue themselves, the routines resume and wait again).
static void BM_Frame10kInvokesAnd10kRoutinesDue(benchmark::State& state) {
  engine::Log::setConsole(false);
  constexpr float kFrame = 1.0f / 60;
  engine::Engine e;
  for (int i = 0; i < 10000; ++i) {
    auto* c = engine::GameObject::create("o")->addComponent<Due>();
    c->invokeRepeating("Tick", kFrame, kFrame);
    c->startRoutine(c->Every(kFrame));
  }
  e.step(kFrame);  // the first comes due here
  const int64_t calls = Due::calls, wakes = Due::wakes;
  for (auto _ : state) e.step(kFrame);
  const double frames = static_cast<double>(state.iterations());
  state.counters["callsPerFrame"] = static_cast<double>(Due::calls - calls) / frames;
  state.counters["wakesPerFrame"] = static_cast<double>(Due::wakes - wakes) / frames;
}
BENCHMARK(BM_Frame10kInvokesAnd10kRoutinesDue)->Unit(benchmark::kMicrosecond);
