// The flight model's cost per physics step: one aeroplane, and a hundred in one world. Each
// iteration is one engine frame of one physics step, so Bullet's share is included.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace {

using game::FlightTemplates;
using game::GAircraft;

// Aircraft in cruise, well past their settling steps, throttle full, nobody at the keys.
struct Fleet {
  explicit Fleet(int count) {
    engine::Log::setConsole(false);
    GAircraft::resetGlobals();
    game::GWindBasic::resetGlobals();
    game::FlightInput::setSource(&keys);
    FlightTemplates::buildRunway();
    for (int i = 0; i < count; ++i) {
      // A 10 x 10 grid at one altitude: side by side, none above another.
      engine::GameObject* plane = FlightTemplates::buildAeroplane(
          {static_cast<float>(i % 10) * 30.0f, 300.0f, static_cast<float>(i / 10) * 40.0f});
      GAircraft* a = plane->getComponent<GAircraft>();
      a->globalDebugNodes = false;
      a->globalDebugMore = false;
      a->startPressed = true;
      planes.push_back(a);
    }
    engine.step(0.02f);
    for (GAircraft* a : planes)
      a->placeAt(a->transform().position(), engine::Vector3{0}, 50.0f, 1.0f);
    engine.run(150, 0.02f);
  }
  ~Fleet() { game::FlightInput::setSource(nullptr); }
  engine::Engine engine;
  game::FlightKeyState keys;
  std::vector<GAircraft*> planes;
};

void BM_AircraftStep(benchmark::State& state) {
  Fleet fleet(1);
  for (auto _ : state) fleet.engine.step(0.02f);
  benchmark::DoNotOptimize(fleet.planes[0]->speed);
}
BENCHMARK(BM_AircraftStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_AircraftStep100(benchmark::State& state) {
  Fleet fleet(100);
  for (auto _ : state) fleet.engine.step(0.02f);
  benchmark::DoNotOptimize(fleet.planes[0]->speed);
}
BENCHMARK(BM_AircraftStep100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
