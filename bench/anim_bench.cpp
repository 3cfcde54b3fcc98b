// One frame of animation work: 1,000 animators with parameters, transitions and events, and
// 1,000 running tweens.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorService.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Speed alone drives the benchmark: at 1 it passes the 0.1 threshold from Idle to Walk, whose Step
// event then fires in each loop, and at 0 it does not. Drive, Dead and Status are never set here,
// so their transitions add conditions to evaluate.
const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Drive", "type": "bool"},
                 {"name": "Dead", "type": "trigger"}, {"name": "Status", "type": "int"}],
  "layers": [{
    "name": "Base Layer",
    "states": [
      {"name": "Idle", "length": 2.0, "loop": true},
      {"name": "Walk", "length": 1.0, "loop": true, "events": [{"time": 0.5, "function": "Step"}]},
      {"name": "GetIn", "length": 1.5},
      {"name": "Die", "length": 1.0}
    ],
    "transitions": [
      {"from": "Any State", "to": "Die", "conditions": [{"mode": "If", "parameter": "Dead"}]},
      {"from": "Idle", "to": "Walk", "duration": 0.25, "conditions": [{"mode": "Greater", "parameter": "Speed", "threshold": 0.1}]},
      {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": [{"mode": "Less", "parameter": "Speed", "threshold": 0.1}]},
      {"from": "Idle", "to": "GetIn", "conditions": [{"mode": "If", "parameter": "Drive"}, {"mode": "Equals", "parameter": "Status", "threshold": 1}]},
      {"from": "GetIn", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}
    ]
  }, {"name": "Upper", "states": [{"name": "Aim", "length": 0.7, "loop": true}]}]
})";

// Gives the Walk state's event a method to call, so event delivery is part of the measured work.
struct Stepper : engine::Component {
  int steps = 0;
  void Step() { ++steps; }
};

}  // namespace

// The controller names the function as text, and this registration ties the text "Step" to the
// method.
SKYWAY_REGISTER(Stepper).method("Step", &Stepper::Step);

static void BM_AnimFrame1kAnimators1kTweens(benchmark::State& state) {
  engine::Log::setConsole(false);
  engine::Engine e;
  std::string error;
  // Parsed once, outside the timed loop, and shared by all the animators.
  auto controller = engine::AnimatorController::fromJson(kController, error);
  for (int i = 0; i < 1000; ++i) {
    auto* go = engine::GameObject::create("walker");
    go->addComponent<Stepper>();
    auto* a = go->addComponent<engine::Animator>();
    a->controller = controller;
    a->setFloat("Speed", i % 2 ? 1.0f : 0.0f);  // half walk, half idle
    // Durations run from 0.5 s to 1.499 s, so the tweens do not all turn round on the same frame.
    // Endless loops keep every one of them active however long the timing lasts.
    engine::Tweens::move(go->transform(), {static_cast<float>(i), 1, 0}, 0.5f + 0.001f * i)
        .setLoops(-1, engine::LoopType::PingPong)
        .setEase(engine::Ease::InOutSine);
  }
  // Two untimed frames let the new objects settle before the counts are checked.
  e.step(1.0f / 60);
  e.step(1.0f / 60);
  auto& animators = e.service<engine::AnimatorService>();
  auto& tweens = e.service<engine::TweenService>();
  // A wrong count marks the benchmark as failed, and the timed loop is then skipped, so no figure
  // appears for a smaller load.
  if (animators.count() != 1000 || tweens.activeCount() != 1000) state.SkipWithError("setup");
  // Calls the two services directly instead of stepping the engine, which keeps the other frame
  // phases out of the time.
  for (auto _ : state) {
    animators.afterUpdate();
    tweens.afterUpdate();
  }
}
// Nine repetitions are summed up as mean, median and spread; the single runs are not listed.
BENCHMARK(BM_AnimFrame1kAnimators1kTweens)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
