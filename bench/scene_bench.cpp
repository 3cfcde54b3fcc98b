// Loading a scene file of 5,000 objects with a few components each: read, parse and build.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneFile.h"
#include "tests/engine/io/AllKinds.h"
#include "tests/engine/io/Marker.h"

namespace {

constexpr int kRoots = 500;
constexpr int kChildrenPerRoot = 9;  // 5,000 objects in all

// Every object: an AllKinds with numbers, a list, a record and references to its neighbours,
// and a Marker; ids are shared by objects and components as in real files.
std::string makeScene() {
  std::string out = R"({"objects": [)";
  int id = 1;
  auto object = [&](const std::string& name, int selfId, int refId, bool last,
                    const std::string& children) {
    out += fmt::format(
        R"({{"id": {0}, "name": "{1}", "tag": "Prop", "position": [{0}, 0.5, -2], )"
        R"("euler": [0, {2}, 0], "components": [)"
        R"({{"type": "AllKinds", "id": {3}, "fields": {{"speed": 2.5, "count": {0}, )"
        R"("mode": "Touch", "target": {{"ref": {4}}}, "points": [[0,0,0],[1,2,3],[4,5,6]], )"
        R"("tint": [1, 0.5, 0, 1], "clip": "sounds/click.wav", "record": {{"a": 1, "b": "x"}}}}}}, )"
        R"({{"type": "Marker", "id": {5}, "fields": {{"value": 3}}}}]{6}}}{7})",
        selfId, name, selfId % 360, selfId + 1, refId, selfId + 2, children, last ? "" : ",");
  };
  for (int r = 0; r < kRoots; ++r) {
    const int rootId = id;
    id += 3;
    std::string children;
    std::string saved;
    saved.swap(out);
    for (int c = 0; c < kChildrenPerRoot; ++c) {
      object(fmt::format("Child{}_{}", r, c), id, rootId, c + 1 == kChildrenPerRoot, "");
      id += 3;
    }
    children = R"(, "children": [)" + out + "]";
    out.swap(saved);
    object(fmt::format("Root{}", r), rootId, r > 0 ? rootId - 30 : rootId, r + 1 == kRoots,
           children);
  }
  out += "]}";
  return out;
}

void BM_LoadSceneFile5000(benchmark::State& state) {
  engine::Log::setConsole(false);
  engine::AssetLibrary::instance().put("sounds/click.wav",
                                       std::make_shared<engine::test::TestClip>());
  std::string dirPattern =
      (std::filesystem::temp_directory_path() / "skyway-scene-bench-XXXXXX").string();
  const std::string dir = ::mkdtemp(dirPattern.data()) ? dirPattern : ".";
  const std::string path = dir + "/bench.json";
  std::ofstream(path, std::ios::binary) << makeScene();

  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    state.ResumeTiming();
    std::string error;
    auto file = engine::SceneFile::read(path, error);
    engine::SceneLoadResult result =
        file ? file->build(engine->activeScene()) : engine::SceneLoadResult{{}, error};
    if (!result.ok() || engine->activeScene().objectCount() != 5000) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LoadSceneFile5000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

namespace {

// Unloading: a scene of `objects` root objects, each with a component that has callbacks, is
// replaced by an empty scene. Building it is not timed.
void fillScene(engine::Engine& engine, int objects) {
  engine::Scene& scene = engine.activeScene();
  engine::Engine::LifecycleBatch batch(engine);
  for (int i = 0; i < objects; ++i)
    scene.createObject("prop")->addComponent<engine::test::Marker>()->value = i;
}

void BM_UnloadScene(benchmark::State& state) {
  engine::Log::setConsole(false);
  const int objects = static_cast<int>(state.range(0));
  size_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    engine->sceneManager().setBuildList({{0, "empty"}, {1, "full"}});
    engine->sceneManager().loadSceneImmediately("full");
    fillScene(*engine, objects);
    state.ResumeTiming();
    engine->sceneManager().loadSceneImmediately("empty");
    state.PauseTiming();
    engine->step(0.0f);  // the component list is compacted at a frame's end
    left = engine->activeScene().objectCount() + engine->behaviourCount();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = objects;
  state.counters["left"] = static_cast<double>(left);  // objects and behaviours after: 0
}
BENCHMARK(BM_UnloadScene)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Exiting: the engine itself torn down with a scene of `objects` root objects in it.
void BM_DestroyEngineWithScene(benchmark::State& state) {
  engine::Log::setConsole(false);
  const int objects = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    fillScene(*engine, objects);
    state.ResumeTiming();
    engine.reset();
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_DestroyEngineWithScene)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
