// The flight model's cost per physics step: one aeroplane, and a hundred in one world. Each
// iteration is one engine frame of one physics step, so Bullet's share is included. The
// aeroplanes fly a steady climb hands-off on a fixed elevator trim for the whole run; the
// counters say what was timed: crashed (1 if any aircraft crashed), and the first aircraft's
// altitude and airspeed at the end.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"

namespace {

using game::FlightTemplates;
using game::GAircraft;

// Half throttle and the elevator trimmed: a climb of a few units per second at 70 to 85
// units/s that the aeroplane holds by itself, levelling off slowly as the air thins.
constexpr float kThrottle = 0.5f;
constexpr float kElevatorTrim = 0.05f;
constexpr float kSpeed = 84;

struct Fleet {
  explicit Fleet(int count) {
    engine::Log::setConsole(false);
    game::FlightInput::setSource(&keys);
    FlightTemplates::buildRunway();
    for (int i = 0; i < count; ++i) {
      // A 10 x 10 grid at one altitude: side by side, none above another.
      engine::GameObject* plane = FlightTemplates::buildAeroplane(
          {static_cast<float>(i % 10) * 30.0f, 300.0f, static_cast<float>(i / 10) * 40.0f});
      GAircraft* a = plane->getComponent<GAircraft>();
      a->globalDebugNodes = false;
      a->globalDebugMore = false;
      a->inputElevatorSource = GAircraft::TAxisSource::user;
      a->inputElevator_output = kElevatorTrim;
      planes.push_back(a);
    }
    engine.step(0.02f);
    for (GAircraft* a : planes)
      a->placeAt(a->transform().position(), engine::Vector3{0}, kSpeed, kThrottle);
    // Past the settling steps and the first swing of the climb.
    engine.run(1500, 0.02f);
  }
  ~Fleet() { game::FlightInput::setSource(nullptr); }
  void report(benchmark::State& state) const {
    bool crashed = false;
    for (const GAircraft* a : planes) crashed = crashed || a->isCrashed;
    state.counters["crashed"] = crashed ? 1 : 0;
    state.counters["altitude"] = planes[0]->gaugesAltimeter_output;
    state.counters["airspeed"] = planes[0]->gaugesAirspeed_output;
  }
  engine::Engine engine;
  game::FlightKeyState keys;
  std::vector<GAircraft*> planes;
};

void BM_AircraftStep(benchmark::State& state) {
  Fleet fleet(1);
  for (auto _ : state) fleet.engine.step(0.02f);
  fleet.report(state);
}
BENCHMARK(BM_AircraftStep)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_AircraftStep100(benchmark::State& state) {
  Fleet fleet(100);
  for (auto _ : state) fleet.engine.step(0.02f);
  fleet.report(state);
}
BENCHMARK(BM_AircraftStep100)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
