// Preference store costs: a cached read and a crash-safe write to a real file. "Crash-safe": the
// set has been committed to the write-ahead log when it returns, so it survives the game being
// killed; it is not flushed to the disk on each set, so a power cut may still lose it (see
// SqlitePrefStore.h).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefStore.h"

namespace {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skyway-prefs-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern : "skyway-prefs-bench";
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// A store shaped like the game's: a few dozen keys of every kind.
void fill(engine::PrefStore& s) {
  for (int i = 0; i < 40; ++i) {
    s.setInt(fmt::format("UnlockPlayer{}", i), i);
    s.setFloat(fmt::format("Volume{}", i), 0.5f);
    s.setString(fmt::format("Name{}_Status", i), "Locked");
  }
  s.setInt("TotalCash", 1500);
}

void BM_CachedRead(benchmark::State& state) {
  engine::Log::setConsole(false);
  ScratchDir dir;
  auto store = engine::SqlitePrefStore::open(dir.path);
  fill(*store);
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt("TotalCash", 0));
}
BENCHMARK(BM_CachedRead)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CrashSafeWrite(benchmark::State& state) {
  engine::Log::setConsole(false);
  ScratchDir dir;
  auto store = engine::SqlitePrefStore::open(dir.path);
  fill(*store);
  int32_t cash = 0;
  for (auto _ : state) store->setInt("TotalCash", ++cash);
}
BENCHMARK(BM_CrashSafeWrite)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
