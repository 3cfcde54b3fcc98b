// Pointer routing through a canvas of 500 buttons: 10,000 events (down, move, up in turn) per
// iteration against one layout snapshot, as a frame's routing uses.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiScene.h"

namespace {

void BM_RoutePointerEvents(benchmark::State& state) {
  engine::Log::setConsole(false);
  engine::Engine engine;
  auto& events = engine.service<engine::EventSystem>();
  auto* canvas = skyway_test::makeCanvas();
  // 25 x 20 grid of buttons over the 1280 x 720 canvas, each with a label child.
  int clicks = 0;
  for (int i = 0; i < 500; ++i) {
    const float x = -640 + 25.6f + 51.2f * static_cast<float>(i % 25);
    const float y = -360 + 18 + 36 * static_cast<float>(i / 25);
    auto* rt = skyway_test::makeBox("b", *canvas, {x, y}, {48, 32});
    auto* b = rt->gameObject().addComponent<engine::Button>();
    b->onClick.addListener([&clicks] { ++clicks; });
    skyway_test::makeBox("label", *rt, {0, 0}, {40, 20});
  }
  engine.step(0.02f);
  engine::Random& rng = engine.random();
  std::vector<engine::Vector2> points(3334);
  for (auto& p : points) p = {rng.range(0.0f, 1280.0f), rng.range(0.0f, 720.0f)};
  for (auto _ : state) {
    engine::EventSystem::Batch batch(events);
    for (const auto& p : points) {  // 3 events each: 10,002 per iteration
      events.pointerDown(p);
      events.pointerMove(p + engine::Vector2{3, 2});
      events.pointerUp(p + engine::Vector2{3, 2});
    }
  }
  benchmark::DoNotOptimize(clicks);
  state.counters["events"] = 10002;
}
BENCHMARK(BM_RoutePointerEvents)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_LayoutRebuild(benchmark::State& state) {
  engine::Log::setConsole(false);
  engine::Engine engine;
  auto& events = engine.service<engine::EventSystem>();
  auto* canvas = skyway_test::makeCanvas();
  for (int i = 0; i < 500; ++i)
    skyway_test::makeBox("b", *canvas, {static_cast<float>(i % 25) * 40 - 500, 0}, {30, 30});
  for (auto _ : state) events.refresh();
}
BENCHMARK(BM_LayoutRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
