/*
 * Sums objects over the loaded scenes, asks the scheduler for its two backlogs and reads resident
 * memory from Linux's process file system.
 */
#include "game/bot/LiveFigures.h"

#include <unistd.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace bot {

LiveFigures LiveFigures::measure(engine::Engine& engine) {
  LiveFigures f;
  for (engine::Scene* scene : engine.loadedScenes()) f.objects += scene->objectCount();
  f.delayedCalls = engine.scheduler().pendingInvokes();
  f.routines = engine.scheduler().runningRoutines();
  f.residentKiB = residentMemoryKiB();
  return f;
}

size_t LiveFigures::residentMemoryKiB() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  // Both fields count pages; the first is read only to reach the second.
  if (!(statm >> pages >> resident)) return 0;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // 2560 pages of 4096 bytes give 10240 KiB.
  return pageSize > 0 ? resident * static_cast<size_t>(pageSize) / 1024 : 0;
}

}  // namespace bot
