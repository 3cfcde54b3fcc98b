// The game as the headless executable runs it: the gameplay scene loaded from content/ with the
// services the game adds at start, its whole population (pedestrians, traffic, the helicopter,
// the aircraft) alive, one frame of 1/60 s stepped without drawing. And the start: engine, scene
// load and first frame, as the time from launch to the first gameplay frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/anim/TweenService.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePhase.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/net/WebService.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/characters/AICharacterControl.h"
#include "game/characters/PedestrianSpawner.h"
#include "game/flight/GAircraft.h"
#include "game/vehicles/AIContoller.h"
#include "game/vehicles/GameLayers.h"
#include "game/vehicles/HelicopterController.h"
#include "kits/ads/AdSdk.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/TrafficSystem.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game's own start-up, as app/main.cpp does it, on a fresh save.
std::unique_ptr<engine::Engine> startGame() {
  engine::Prefs::install(std::make_unique<engine::MemoryPrefStore>());
  engine::AssetLibrary::instance().setRoot(GAME_CONTENT_DIR);
  auto e = std::make_unique<engine::Engine>();
  game::GameLayers::nameLayers(*e);
  skyway_test::addGameplayServices(*e);
  e->addService<engine::TweenService>();
  e->addService<engine::WebService>();
  e->addService<ads::AdSdk>();
  e->sceneManager().setBuildList({{2, "gameplay"}});
  e->sceneManager().setBuilder(std::make_shared<engine::JsonSceneBuilder>(GAME_CONTENT_DIR));
  if (!e->sceneManager().loadSceneImmediately("gameplay")) return nullptr;
  return e;
}

struct Population {
  size_t objects = 0;
  int pedestrians = 0;
  int trafficCars = 0;  // driven by the traffic AI
  size_t helicopters = 0;
  size_t aircraft = 0;
};

Population countPopulation(engine::Engine& e) {
  Population p;
  p.objects = e.activeScene().objectCount() + e.persistentScene().objectCount();
  p.pedestrians = static_cast<int>(e.findObjectsOfType<AICharacterControl>().size());
  for (const driving::TrafficAI* car : e.service<driving::TrafficSystem>().vehicles())
    if (car->status() == driving::TrafficStatus::AIDriven) ++p.trafficCars;
  p.helicopters = e.findObjectsOfType<TarnHeli::HelicopterController>().size();
  p.aircraft = e.findObjectsOfType<game::GAircraft>().size();
  return p;
}

void report(benchmark::State& state, const Population& p) {
  state.counters["objects"] = static_cast<double>(p.objects);
  state.counters["pedestrians"] = p.pedestrians;
  state.counters["trafficCars"] = p.trafficCars;
  state.counters["helicopters"] = static_cast<double>(p.helicopters);
  state.counters["aircraft"] = static_cast<double>(p.aircraft);
}

// The game's target street life: 40 pedestrians, 12 traffic cars and both aircraft of the flight
// model flying, beside the arcade helicopter. The scene ships smaller caps and the aircraft
// switched off until a mission wants them, so they are raised and woken here.
void populateFully(engine::Engine& e) {
  if (AIContoller* registry = AIContoller::manager.get(e)) {
    registry->maxHumans = 40;
    registry->maxVehicles = 12;
  }
  for (const auto& g : e.activeScene().objects())
    if (g->getComponent<game::GAircraft>() && !g->transform().parent()) g->setActive(true);
}

// One frame of the running game. The game is started once per variant and played on across
// repetitions: a fresh start would time the first frames' contacts and spawns, not the running
// city. Argument 0: the scene's population as shipped; 1: the target population.
void BM_GameplayFrameHeadless(benchmark::State& state) {
  // Ended before the engine's own statics at exit, by a handler registered after they exist.
  static std::unique_ptr<engine::Engine> game;
  static int variant = -1;
  const int wanted = static_cast<int>(state.range(0));
  if (variant != wanted) {
    game.reset();  // one engine at a time: the newest is the running one
    variant = wanted;
    game = startGame();
    static const bool registered = [] { return std::atexit([] { game.reset(); }) == 0; }();
    (void)registered;
    if (game && wanted != 0) populateFully(*game);
    if (game) game->run(1200, kFrame);  // 20 s: the streets fill, traffic is under way
  }
  if (!game) {
    state.SkipWithError("the gameplay scene did not load");
    return;
  }
  game->profile().clear();
  for (auto _ : state) game->step(kFrame);
  report(state, countPopulation(*game));
  // Where the frame goes: the median of each phase over the last timed frames, in microseconds.
  const auto phases = game->profile().medians();
  for (engine::FramePhase phase : engine::kFramePhases)
    if (phase != engine::FramePhase::Draw && phase != engine::FramePhase::Audio &&
        phase != engine::FramePhase::Input)
      state.counters[std::string("us:") + engine::framePhaseName(phase)] =
          phases[engine::framePhaseIndex(phase)] * 1e6;
  // Game seconds per second of processor time: 1/60 s of game per frame.
  state.counters["realTimeFactor"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameplayFrameHeadless)
    ->ArgName("fullPopulation")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void BM_StartToFirstFrame(benchmark::State& state) {
  Population p;
  for (auto _ : state) {
    std::unique_ptr<engine::Engine> e = startGame();
    if (!e) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    e->step(kFrame);
    state.PauseTiming();
    p = countPopulation(*e);
    e.reset();
    state.ResumeTiming();
  }
  report(state, p);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
