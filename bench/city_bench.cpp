// The generated city at scene start: generation alone, generation plus the navigation bake the
// scene load runs, and one frame of the standing city without drawing.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/city/CityGenerator.h"

namespace {

city::CityGenerator* makeCity(engine::Engine& engine, int seed) {
  engine.addService<engine::PhysicsWorld>();
  engine.addService<engine::NavigationService>();
  engine::GameObject* g = engine.activeScene().createObject("City");
  return g->addComponent<city::CityGenerator>([&](city::CityGenerator& c) { c.seed = seed; });
}

void counters(benchmark::State& state, engine::Engine& engine, const city::CityGenerator& c) {
  state.counters["objects"] = static_cast<double>(engine.activeScene().objectCount());
  state.counters["buildings"] = static_cast<double>(c.layout().buildings.size());
  state.counters["waypoints"] = static_cast<double>(c.roads().waypointCount());
}

void BM_CityGenerate(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    state.ResumeTiming();
    city::CityGenerator* c = makeCity(*engine, 11);
    state.PauseTiming();
    counters(state, *engine, *c);
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CityGenerate)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// What the gameplay scene pays at start: build the city, then bake its navigation mesh.
void BM_CityGenerateAndBake(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    state.ResumeTiming();
    city::CityGenerator* c = makeCity(*engine, 11);
    auto& nav = engine->service<engine::NavigationService>();
    if (!nav.buildFromScene()) state.SkipWithError("bake failed");
    state.PauseTiming();
    counters(state, *engine, *c);
    state.counters["tiles"] = nav.mesh().tileCount();
    state.counters["polygons"] = nav.mesh().polygonCount();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CityGenerateAndBake)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A frame of the standing city (physics over its static colliders, the frame loop), no drawing.
void BM_CityFrame(benchmark::State& state) {
  engine::Engine engine;
  city::CityGenerator* c = makeCity(engine, 11);
  engine.service<engine::NavigationService>().buildFromScene();
  for (int i = 0; i < 10; ++i) engine.step(1.0f / 60);  // past the first step's pair building
  for (auto _ : state) engine.step(1.0f / 60);
  counters(state, engine, *c);
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
