// Traffic in the generated city and one car on its own: what a frame with one physics step
// costs once the city has settled, with the traffic AI, the vehicle physics and the wheel
// colliders all running. Counters: cars in the city, cars moving, and the median of the
// physics and fixed-step phases alone, from the engine's own frame profile.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/anim/TweenService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/city/CityGenerator.h"
#include "game/vehicles/CityTraffic.h"
#include "game/vehicles/VehicleTemplates.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/TrafficSystem.h"
#include "kits/driving/VehiclePhysics.h"

namespace {

constexpr float kStep = 0.02f;

std::unique_ptr<engine::Engine> drivingEngine() {
  auto e = std::make_unique<engine::Engine>();
  e->addService<engine::PhysicsWorld>();
  e->addService<engine::NavigationService>();
  e->addService<engine::AudioMixer>();
  e->addService<engine::TweenService>();
  e->addService<driving::ControlFlags>();
  e->addService<driving::TrafficSystem>();
  return e;
}

void phaseCounters(benchmark::State& state, engine::Engine& e) {
  const auto m = e.profile().medians();
  state.counters["physics_us"] = m[engine::framePhaseIndex(engine::FramePhase::Physics)] * 1e6;
  state.counters["fixedStep_us"] = m[engine::framePhaseIndex(engine::FramePhase::FixedStep)] * 1e6;
}

// 40 AI cars on the city's lanes, well spread, after 20 s of driving.
void BM_TrafficCityStep(benchmark::State& state) {
  auto e = drivingEngine();
  auto* city = engine::GameObject::create("City")->addComponent<city::CityGenerator>();
  engine::GameObject::create("Traffic")->addComponent<CityTraffic>();
  e->step(kStep);
  auto& traffic = e->service<driving::TrafficSystem>();
  const int cars = static_cast<int>(state.range(0));
  const int n = static_cast<int>(city->roads().waypointCount());
  for (int i = 0; i < cars; ++i) {
    engine::GameObject* car = VehicleTemplates::buildCar("Car", {0.5f, 0.5f, 0.5f, 1});
    car->getComponent<driving::TrafficAI>()->setStatus(driving::TrafficStatus::AIDriven);
    traffic.placeOnLane(*car, (i * 7919) % n, VehicleTemplates::kCarRideHeight);
  }
  e->run(1000, kStep);
  e->profile().clear();
  for (auto _ : state) e->step(kStep);
  int moving = 0;
  for (auto* v : traffic.vehicles())
    if (v->speed() > 5) ++moving;
  state.counters["cars"] = static_cast<double>(traffic.vehicles().size());
  state.counters["moving"] = moving;
  phaseCounters(state, *e);
}
BENCHMARK(BM_TrafficCityStep)->Arg(40)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The same city without a single car: what the settled city costs by itself.
void BM_EmptyCityStep(benchmark::State& state) {
  auto e = drivingEngine();
  engine::GameObject::create("City")->addComponent<city::CityGenerator>();
  engine::GameObject::create("Traffic")->addComponent<CityTraffic>();
  e->run(200, kStep);
  e->profile().clear();
  for (auto _ : state) e->step(kStep);
  phaseCounters(state, *e);
}
BENCHMARK(BM_EmptyCityStep)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// One player-driven car cruising on flat ground: the step with its four wheel colliders, its
// drivetrain and its traffic brain, against a ground alone.
void BM_CarStep(benchmark::State& state) {
  auto e = drivingEngine();
  engine::GameObject* ground = engine::GameObject::create("Ground");
  ground->transform().setPosition({0, -0.5f, 0});
  ground->addComponent<engine::BoxCollider>()->setSize({20000, 1, 20000});
  const bool withCar = state.range(0) != 0;
  driving::VehiclePhysics* physics = nullptr;
  if (withCar) {
    engine::GameObject* car = VehicleTemplates::buildCar("Car", {0.5f, 0.5f, 0.5f, 1});
    car->transform().setPosition({0, VehicleTemplates::kCarRideHeight, 0});
    car->getComponent<driving::TrafficAI>()->setStatus(driving::TrafficStatus::PlayerDriven);
    physics = car->getComponent<driving::VehiclePhysics>();
    e->service<driving::ControlFlags>().throttle = 0.4f;
    e->service<driving::ControlFlags>().steer = 0.05f;
  }
  e->run(250, kStep);
  e->profile().clear();
  for (auto _ : state) e->step(kStep);
  if (physics) state.counters["kmh"] = physics->speed();
  phaseCounters(state, *e);
}
BENCHMARK(BM_CarStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
