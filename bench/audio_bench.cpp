// Sound costs: synthesising each generated clip (done once per clip while a scene loads) and
// mixing a busy street's worth of voices (done for every block the sound card asks for).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundGenerator.h"
#include "engine/core/Engine.h"

namespace {

void BM_GenerateClip(benchmark::State& state, const char* name) {
  size_t frames = 0;
  for (auto _ : state) {
    auto clip = engine::SoundGenerator::make(name);
    frames = clip->frames();
    benchmark::DoNotOptimize(clip);
  }
  state.counters["clipSeconds"] = static_cast<double>(frames) / engine::SoundGenerator::kSampleRate;
  state.counters["samplesPerSecond"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Everything a gameplay scene names, made one after another as its load does.
void BM_GenerateEveryClip(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    seconds = 0;
    for (const auto& e : engine::SoundGenerator::catalogue()) {
      auto clip = engine::SoundGenerator::make(e.name);
      seconds += clip->length();
      benchmark::DoNotOptimize(clip);
    }
  }
  state.counters["clips"] = static_cast<double>(engine::SoundGenerator::catalogue().size());
  state.counters["audioSeconds"] = seconds;
}
BENCHMARK(BM_GenerateEveryClip)->Unit(benchmark::kMillisecond);

// One 1024-frame block at 48 kHz with `voices` looping voices playing at once (engines, a
// siren, music), pitched off their rate so every sample interpolates.
void BM_MixBlock(benchmark::State& state) {
  engine::Engine e;
  auto& mixer = e.addService<engine::AudioMixer>();
  auto hum = engine::SoundGenerator::make("engine");
  const int voices = static_cast<int>(state.range(0));
  for (int i = 0; i < voices; ++i) {
    engine::VoiceParams p;
    p.loop = true;
    p.volume = 0.1f;
    p.pitch = 0.8f + 0.05f * static_cast<float>(i % 10);
    mixer.start(hum, 0, p);
  }
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = static_cast<double>(mixer.voiceCount());
  state.counters["blockMs"] = 1024.0 / 48.0;
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_CAPTURE(BM_GenerateClip, music_menu, "music_menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, music_gameplay, "music_gameplay")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, engine, "engine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, explosion, "explosion")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, gunshot, "gunshot")->Unit(benchmark::kMillisecond);
