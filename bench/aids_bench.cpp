// The flight aids' cost per physics step. BM_AircraftStepWithAids: one engine frame of one
// physics step of the city aeroplane climbing through the controller's pivots, with its three gear
// legs casting for the ground and its nose gun aiming through the main camera (trigger
// released); BM_AidsOnly: the controller, the three gear legs and the gun of that aircraft
// alone. BM_Projectiles200: one frame with 200 live projectiles flying over a field of boxes,
// each casting its step's travel. Counters say what was timed.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/flight/FlightInput.h"
#include "game/flight/GAircraft.h"
#include "game/flight/aids/AidsTemplates.h"
#include "game/flight/aids/GAircraftController.h"
#include "game/flight/aids/GLandingGear.h"
#include "game/flight/aids/GSCameraAux.h"
#include "game/flight/aids/GSGunAux.h"
#include "game/flight/aids/GSProjectileAux.h"

namespace {

using engine::Vector3;

struct AidsEngine : engine::Engine {
  AidsEngine() {
    engine::Log::setConsole(false);
    addService<engine::InputSystem>();
    addService<engine::PhysicsWorld>();
  }
};

engine::GameObject* box(const Vector3& at, const Vector3& size) {
  engine::GameObject* g = engine::GameObject::create("box");
  g->transform().setPosition(at);
  g->addComponent<engine::BoxCollider>()->setSize(size);
  return g;
}

struct FlyingPlane {
  FlyingPlane() {
    game::FlightInput::setSource(&keys);
    box({0, -0.5f, 0}, {4000, 1, 4000});
    engine::GameObject* cam = engine::GameObject::create("cam");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    plane = game::AidsTemplates::buildCityAeroplane({0, 300, 0});
    a = plane->getComponent<game::GAircraft>();
    c = plane->getComponent<game::GAircraftController>();
    // The pilot's trim of the flight model's own benchmark (a steady climb), passed through the
    // laws' pivots: the controller runs every step and the flight stays the same for the whole
    // timed run.
    c->type = game::TAircraftControllerType::bypass;
    a->inputElevatorSource = game::GAircraft::TAxisSource::user;
    a->inputElevator_output = 0.05f;
    gun = plane->getComponentInChildren<game::GSGunAux>();
    gears = plane->getComponentsInChildren<game::GLandingGear>();
    auto* aux = plane->getComponent<game::GSCameraAux>();
    aux->cameraObject = cam;
    e.step(0.02f);
    replace();
    e.run(200, 0.02f);  // past the settling steps
  }
  // Back at the start of the climb. Hands-off the aeroplane swings through a slow phugoid and
  // drifts into a turn, so the timed run re-places it every 5 s of flight (untimed).
  void replace() { a->placeAt(Vector3{0, 300, 0}, Vector3{0}, 84.0f, 0.5f); }
  void step(benchmark::State& state) {
    if (++steps % 250 == 0) {
      state.PauseTiming();
      replace();
      state.ResumeTiming();
    }
    e.step(0.02f);
  }
  ~FlyingPlane() { game::FlightInput::setSource(nullptr); }
  void report(benchmark::State& state) const {
    state.counters["crashed"] = a->isCrashed ? 1 : 0;
    state.counters["altitude"] = plane->transform().position().y;
    state.counters["speed"] = a->speed;
    state.counters["gearLegs"] = static_cast<double>(gears.size());
    state.counters["shots"] = gun->shotsLaunched();
  }
  AidsEngine e;
  game::FlightKeyState keys;
  engine::GameObject* plane = nullptr;
  game::GAircraft* a = nullptr;
  game::GAircraftController* c = nullptr;
  game::GSGunAux* gun = nullptr;
  std::vector<game::GLandingGear*> gears;
  int steps = 0;
};

void BM_AircraftStepWithAids(benchmark::State& state) {
  FlyingPlane f;
  for (auto _ : state) f.step(state);
  f.report(state);
}
BENCHMARK(BM_AircraftStepWithAids)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_AidsOnly(benchmark::State& state) {
  FlyingPlane f;
  for (auto _ : state) {
    f.c->step();
    for (game::GLandingGear* g : f.gears) g->fixedUpdate();
    f.gun->fixedUpdate();
  }
  f.report(state);
}
BENCHMARK(BM_AidsOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_Projectiles200(benchmark::State& state) {
  AidsEngine e;
  game::FlightKeyState keys;
  game::FlightInput::setSource(&keys);
  box({0, -0.5f, 0}, {4000, 1, 4000});
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      box({-900.0f + 200 * i, 20, -900.0f + 200 * j}, {20, 40, 20});
  engine::GameObject* tpl = engine::GameObject::create("bullet");
  tpl->addComponent<game::GSProjectileAux>();
  tpl->setActive(false);
  engine::GameObject* turret = engine::GameObject::create("turret");
  turret->transform().setPosition({0, 100, 0});
  auto* gun = turret->addComponent<game::GSGunAux>([&](game::GSGunAux& g) {
    g.projectileClass = tpl;
    g.inputShotSource = game::GAircraft::TAxisSource::none;
    g.projectileLifetime = 1e9f;
    g.projectileInitialSpeed = 100;
  });
  e.step(0.02f);
  std::vector<game::GSProjectileAux*> shots;
  for (int i = 0; i < 200; ++i) {
    turret->transform().setEulerAngles({0, static_cast<float>(i) * 1.8f, 0});
    gun->projectileLaunch();
  }
  for (auto* p : e.findObjectsOfType<game::GSProjectileAux>())
    if (p->alive) shots.push_back(p);
  auto rewind = [&] {
    for (auto* p : shots) {
      p->transform().setPosition({0, 100, 0});
      p->velocity = engine::math::normalized(p->velocity) * 100.0f;
    }
  };
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 200 == 0) {  // 4 s out, 400 units: back to the centre before leaving the field
      state.PauseTiming();
      rewind();
      state.ResumeTiming();
    }
    e.step(0.02f);
  }
  int alive = 0;
  for (auto* p : shots) alive += p->alive ? 1 : 0;
  state.counters["live"] = alive;
  game::FlightInput::setSource(nullptr);
}
BENCHMARK(BM_Projectiles200)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
