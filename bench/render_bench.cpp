// Frame time of the render demo and of an instanced city at 1280x720, offscreen (software GL
// on machines without a GPU). Each iteration is one engine frame plus glFinish.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/demo/DemoScene.h"

namespace {

struct Setup {
  engine::Engine engine;
  engine::Window window;
  engine::Renderer* renderer = nullptr;

  bool open() {
    engine::WindowOptions o;
    o.offscreen = true;
    if (!window.open(o)) return false;
    renderer = &engine.service<engine::Renderer>();
    return renderer->attach(window);
  }
};

void runFrames(benchmark::State& state, Setup& s) {
  s.engine.step(1.0f / 60.0f);  // first frame uploads textures
  for (auto _ : state) {
    s.engine.step(1.0f / 60.0f);
    s.renderer->finish();
  }
  state.counters["drawCalls"] = s.renderer->stats().drawCalls;
  state.counters["instances"] = static_cast<double>(s.renderer->stats().instances);
  state.counters["culled"] = s.renderer->stats().culled;
}

void BM_DemoFrame(benchmark::State& state) {
  Setup s;
  if (!s.open()) {
    state.SkipWithError("no GL context");
    return;
  }
  engine::DemoScene::build(s.engine, s.renderer);
  runFrames(state, s);
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same without its canvas, to see what the UI layer costs.
void BM_DemoFrameSceneOnly(benchmark::State& state) {
  Setup s;
  if (!s.open()) {
    state.SkipWithError("no GL context");
    return;
  }
  engine::DemoScene::build(s.engine, s.renderer);
  s.engine.findObject("Canvas")->setActive(false);
  runFrames(state, s);
}
BENCHMARK(BM_DemoFrameSceneOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CityFrame(benchmark::State& state) {
  Setup s;
  if (!s.open()) {
    state.SkipWithError("no GL context");
    return;
  }
  engine::DemoScene::buildCity(s.engine, static_cast<int>(state.range(0)));
  runFrames(state, s);
}
BENCHMARK(BM_CityFrame)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The traversal alone: what it costs to find and batch 3,000 renderers each frame.
void BM_CityTraversal(benchmark::State& state) {
  engine::Engine e;
  engine::DemoScene::buildCity(e, 3000);
  e.step(1.0f / 60.0f);
  for (auto _ : state) benchmark::DoNotOptimize(engine::RenderList::collect(e, 16.0f / 9.0f));
}
BENCHMARK(BM_CityTraversal)->Unit(benchmark::kMicrosecond);

}  // namespace
