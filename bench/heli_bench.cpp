// A fleet of arcade helicopters flying on one physics world, against the same bodies without
// their controllers: the difference is what the helicopter's force model costs per frame.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/GameLayers.h"
#include "game/vehicles/HelicopterController.h"

namespace {

constexpr float kFrame = 0.02f;

void fleet(benchmark::State& state, bool controllers) {
  engine::Engine engine;
  game::GameLayers::nameLayers(engine);
  engine::GameObject* t = engine.service<engine::TemplateLibrary>().load(
      HELI_CONTENT_DIR "/templates/helicopter_arcade.json");
  if (!t) {
    state.SkipWithError("template did not load");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* g = engine.instantiate(
        *t, engine::Vector3{(i % 10) * 30.0f, 40.0f, (i / 10) * 30.0f}, engine::math::kIdentity);
    auto* heli = g->getComponent<TarnHeli::HelicopterController>();
    heli->setEngineForce(60);
    heli->hMove = {0.3f, 0.5f};
    if (!controllers) heli->setEnabled(false);
  }
  engine.run(50, kFrame);  // past the first contacts and starts
  for (auto _ : state) engine.step(kFrame);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_HelicopterFleetFrame(benchmark::State& state) {
  fleet(state, true);
}
void BM_SameBodiesWithoutControllers(benchmark::State& state) {
  fleet(state, false);
}

BENCHMARK(BM_HelicopterFleetFrame)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_SameBodiesWithoutControllers)->Arg(1)->Arg(20)->Arg(100);

}  // namespace
