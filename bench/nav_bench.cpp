// Navigation: tiled build of a 500 m city, nearest-point queries, a crowd of 40 agents.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "tests/engine/nav/NavTestScenes.h"

namespace {

// Measures three navigation costs on the same generated city: a whole mesh build, a batch of
// nearest-point queries and a stepped crowd. The queries run on one mesh that is built on first
// use and kept, and the crowd builds from the same cached input. The build benchmark generates its
// own input because it also wants the building count. Setup stays outside the timed loops.
constexpr float kCity = 500.0f;

const engine::NavMeshBuildInput& cityInput() {
  static const engine::NavMeshBuildInput input = navtest::city(kCity);
  return input;
}

// The lambda runs on the first call alone, so the build lands in a benchmark's untimed setup and
// later repetitions reuse the mesh.
const engine::NavMeshData& cityMesh() {
  static const std::unique_ptr<engine::NavMeshData> mesh = [] {
    auto m = std::make_unique<engine::NavMeshData>();
    m->build(cityInput());
    return m;
  }();
  return *mesh;
}

void BM_BuildCityTiled(benchmark::State& state) {
  int buildings = 0;
  const engine::NavMeshBuildInput input = navtest::city(kCity, &buildings);
  engine::NavMeshData mesh;
  for (auto _ : state) {
    if (!mesh.build(input)) state.SkipWithError("build failed");
  }
  state.counters["buildings"] = buildings;
  state.counters["tiles"] = mesh.tileCount();
  state.counters["polygons"] = mesh.polygonCount();
}
// One iteration per repetition makes each of the five samples a single build into a fresh
// NavMeshData.
BENCHMARK(BM_BuildCityTiled)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_NearestPoint100k(benchmark::State& state) {
  const engine::NavMeshData& mesh = cityMesh();
  // The fixed seed gives each repetition the same points, so their times can be compared.
  engine::Random random(7);
  std::vector<engine::Vector3> points(100000);
  for (auto& p : points)
    p = {random.range(0.0f, kCity), random.range(0.0f, 1.5f), random.range(0.0f, kCity)};
  const engine::Vector3 extents(2, 2, 2);
  for (auto _ : state) {
    int found = 0;
    engine::Vector3 nearest;
    for (const auto& p : points) found += mesh.findNearest(p, extents, -1, nearest);
    benchmark::DoNotOptimize(found);
    state.counters["found"] = found;
  }
}
BENCHMARK(BM_NearestPoint100k)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

void BM_Crowd40(benchmark::State& state) {
  engine::Engine engine;
  engine::NavMesh::build(cityInput());
  engine::Random& random = engine.random();
  auto streetPoint = [&] {
    // Streets run along multiples of the 9 m block pitch.
    const float along = random.range(5.0f, kCity - 5.0f);
    // A draw of 1 gives the line at 10.5 m, a draw of 10 the one at 91.5 m.
    const float street = 1.5f + 9.0f * static_cast<float>(random.range(1, 50));
    return random.value() < 0.5f ? engine::Vector3(along, 0, street)
                                 : engine::Vector3(street, 0, along);
  };
  std::vector<engine::NavMeshAgent*> agents;
  // The fixed z of 100.5 is 1.5 + 9 * 11, one of the lines streetPoint() uses, so the agents start
  // along a single street.
  for (int i = 0; i < 40; ++i) {
    engine::GameObject* g = engine::GameObject::create("Pedestrian");
    // Gathered in one quarter so they meet and avoid each other.
    g->transform().setPosition({random.range(100.0f, 200.0f), 0, 100.5f});
    agents.push_back(g->addComponent<engine::NavMeshAgent>());
  }
  for (auto* a : agents) a->setDestination(streetPoint());
  engine.run(10, 1.0f / 60.0f);
  for (auto _ : state) {
    engine.step(1.0f / 60.0f);
    // An agent whose path is still pending is left alone, so it is not sent elsewhere before its
    // route is ready. Choosing new destinations is part of the timed work.
    for (auto* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 2.0f) a->setDestination(streetPoint());
  }
  int onMesh = 0;
  for (auto* a : agents) onMesh += a->isOnNavMesh();
  state.counters["onMesh"] = onMesh;
}
BENCHMARK(BM_Crowd40)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5);

}  // namespace
