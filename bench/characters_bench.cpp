// Street life: a frame of the generated city with 40 pedestrians roaming its walkways (and the
// same frame without them, the city's own share), and one physics step of 10 ragdolls falling
// and settling at once. No drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/AICharacterControl.h"
#include "game/characters/StreetLife.h"
#include "game/city/CityGenerator.h"
#include "game/vehicles/AIContoller.h"
#include "kits/ui/CharacterMover.h"

namespace {

using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

void contentRoot() {
  engine::Log::setConsole(false);
  const char* src = std::getenv("SKYWAY_SOURCE_DIR");
  engine::AssetLibrary::instance().setRoot(std::string(src ? src : ".") + "/content");
}

void addServices(engine::Engine& e) {
  e.addService<engine::PhysicsWorld>();
  e.addService<engine::NavigationService>();
  e.addService<engine::TemplateLibrary>();
  e.addService<engine::AnimatorService>();
  e.addService<engine::AudioMixer>();
}

// The gameplay city with `count` pedestrians from the game's template on its walkways.
struct RoamingCity {
  explicit RoamingCity(int count) {
    contentRoot();
    addServices(engine);
    engine::GameObject* g = engine.activeScene().createObject("City");
    g->addComponent<city::CityGenerator>([](city::CityGenerator& c) { c.seed = 11; });
    engine.service<engine::NavigationService>().buildFromScene();
    engine::GameObject::create("AIContoller")->addComponent<AIContoller>([&](AIContoller& a) {
      a.maxHumans = count;
    });
    auto& nav = engine.service<engine::NavigationService>();
    engine::Random& r = engine.random();
    for (int made = 0, tries = 0; made < count && tries < 100 * count; ++tries) {
      const Vector3 draw(r.range(-120.0f, 120.0f), 0, r.range(-120.0f, 120.0f));
      engine::NavMeshHit hit;
      if (!nav.mesh().samplePosition(draw, hit, 4.0f, 1)) continue;
      if (characters::StreetLife::spawn(engine, "templates/pedestrian.json", hit.position,
                                        engine::math::kIdentity))
        ++made;
    }
    // Past the first steps' pair building and every pedestrian's first target.
    for (int i = 0; i < 120; ++i) engine.step(kFrame);
  }
  int walking() {
    int n = 0;
    for (auto* m : engine.findObjectsOfType<ui::CharacterMover>())
      n += engine::math::magnitude(m->lastVelocity()) > 0.1f ? 1 : 0;
    return n;
  }
  engine::Engine engine;
};

void roam(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool swept = state.range(1) != 0;
  RoamingCity city(count);
  // Unswept: the walk is carried out without the capsule sweep, the cost the sweep adds.
  if (!swept)
    for (auto* m : city.engine.findObjectsOfType<ui::CharacterMover>()) m->collisionMask = 0;
  for (auto _ : state) city.engine.step(kFrame);
  state.counters["swept"] = swept ? 1 : 0;
  state.counters["pedestrians"] =
      static_cast<double>(city.engine.findObjectsOfType<AICharacterControl>().size());
  state.counters["walking"] = city.walking();
  state.counters["agents"] =
      static_cast<double>(city.engine.service<engine::NavigationService>().agentCount());
}
BENCHMARK(roam)
    ->Name("BM_CityFramePedestrians")
    ->ArgNames({"pedestrians", "swept"})
    ->Args({0, 1})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

// Ten ragdolls from the game's DeadBody template, thrown at once onto a ground slab; each
// iteration is one physics step of their first two seconds, the fall and the settling.
void BM_RagdollsSettlingStep(benchmark::State& state) {
  contentRoot();
  std::unique_ptr<engine::Engine> engine;
  int step = 0;
  constexpr int kStepsPerDrop = 100;  // 2 s at the physics rate
  auto drop = [&] {
    engine = std::make_unique<engine::Engine>();
    addServices(*engine);
    engine::GameObject* ground = engine::GameObject::create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.setSize({60, 1, 60});
    });
    for (int i = 0; i < 10; ++i) {
      engine::GameObject* body = characters::StreetLife::spawn(
          *engine, "templates/DeadBody.json", {static_cast<float>(i % 5) * 3.0f, 0, (i / 5) * 3.0f},
          engine::math::euler({0, 36.0f * i, 0}));
      for (auto* rb : body->getComponentsInChildren<engine::Rigidbody>())
        rb->addForce(Vector3(1, 0.4f, 0.5f) * 50.0f, engine::ForceMode::Impulse);
    }
    engine->step(engine::Time::fixedDeltaTime());  // the bodies and joints join the world
    step = 0;
  };
  const float h = 0.02f;
  int awake = 0, samples = 0;
  for (auto _ : state) {
    if (!engine || step == kStepsPerDrop) {
      state.PauseTiming();
      drop();
      state.ResumeTiming();
    }
    engine->step(h);
    ++step;
    if (step == kStepsPerDrop / 2) {
      state.PauseTiming();
      for (auto* rb : engine->findObjectsOfType<engine::Rigidbody>())
        awake += rb->isSleeping() ? 0 : 1;
      ++samples;
      state.ResumeTiming();
    }
  }
  state.counters["ragdolls"] = 10;
  state.counters["bodies"] =
      static_cast<double>(engine->findObjectsOfType<engine::Rigidbody>().size());
  state.counters["awakeAt1s"] = samples ? static_cast<double>(awake) / samples : 0;
}
BENCHMARK(BM_RagdollsSettlingStep)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5);

}  // namespace
