// Physics costs in a city: 3,000 static buildings on 500 x 500, 500 dynamic boxes and 12 cars
// on wheel colliders. One physics step settled (bodies asleep) and with every body awake, short
// and long ray casts.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

namespace {

// Times physics steps and ray casts on one city scene shared by the benchmarks here. The scene is
// filled and simulated until most bodies rest, all on first use, and it then lives until the
// program exits. Because the steps move the same bodies on and the ray lists draw from the same
// random generator, the state a benchmark starts from depends on what ran before it.
struct CityScene {
  // Declared first so that it is destroyed last, after the members that point into its world.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  phystest::City city;
  std::vector<engine::Rigidbody*> boxes;
  std::vector<phystest::Car> cars;
  engine::PhysicsWorld* world = nullptr;

  CityScene() {
    // The city has to come first: the boxes and the cars are both placed from it.
    city = phystest::addCity(*engine);
    boxes = phystest::addStreetBoxes(*engine, city, 500);
    cars = phystest::addStreetCars(city, 12);
    world = &engine->service<engine::PhysicsWorld>();
    phystest::simulate(*engine, 10.0f);  // fall, land and mostly fall asleep
  }
};

CityScene& scene() {
  static CityScene s;
  return s;
}

void BM_StepSettled(benchmark::State& state) {
  CityScene& s = scene();
  for (auto _ : state) s.engine->step(phystest::kStep);
  // Read after the last step, this shows how settled the timed scene really was.
  state.counters["awake"] = static_cast<double>(s.world->awakeBodyCount());
  state.counters["bodies"] = static_cast<double>(s.world->bodyCount());
}
BENCHMARK(BM_StepSettled)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StepAllAwake(benchmark::State& state) {
  CityScene& s = scene();
  for (auto _ : state) {
    // Waking is repeated in each iteration because bodies at rest would fall asleep again. The
    // wake calls are included in the time.
    for (auto* rb : s.boxes) rb->wakeUp();
    for (auto& c : s.cars) c.body->wakeUp();
    s.engine->step(phystest::kStep);
  }
  state.counters["awake"] = static_cast<double>(s.world->awakeBodyCount());
}
BENCHMARK(BM_StepAllAwake)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

std::vector<std::pair<engine::Vector3, engine::Vector3>> rays(CityScene& s, int n) {
  std::vector<std::pair<engine::Vector3, engine::Vector3>> out;
  auto& r = s.engine->random();
  // The city is centred on the origin, so a size of 500 gives origins from -250 to 250.
  const float half = s.city.size * 0.5f;
  for (int i = 0; i < n; ++i) {
    const engine::Vector3 o{r.range(-half, half), r.range(0.5f, 30.0f), r.range(-half, half)};
    const engine::Vector3 d{r.range(-1.0f, 1.0f), r.range(-0.3f, 0.3f), r.range(-1.0f, 1.0f)};
    out.emplace_back(o, d);
  }
  return out;
}

// One iteration: a million rays of at most 5 units.
void BM_MillionShortRays(benchmark::State& state) {
  CityScene& s = scene();
  const auto list = rays(s, 1000000);
  int hits = 0;
  for (auto _ : state) {
    // Reset so that the counter reports one iteration and not a running sum.
    hits = 0;
    for (const auto& [o, d] : list) hits += engine::Physics::raycast(o, d, 5.0f) ? 1 : 0;
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_MillionShortRays)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// One iteration: a single 200-unit ray across the city.
void BM_LongRay(benchmark::State& state) {
  CityScene& s = scene();
  const auto list = rays(s, 4096);
  size_t i = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    // The mask wraps the index because the list length is a power of two: 4096 & 4095 is 0. Change
    // the length and the mask together.
    const auto& [o, d] = list[i++ & 4095];
    benchmark::DoNotOptimize(engine::Physics::raycast(o, d, hit, 200.0f));
  }
}
BENCHMARK(BM_LongRay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
