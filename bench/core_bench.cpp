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

}  // namespace

SKYWAY_REGISTER(Empty).method("Never", &Empty::Never);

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
