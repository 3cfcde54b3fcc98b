#pragma once
// What a long run must not pile up, read at one moment: objects in the loaded scenes, pending
// delayed calls, running routines and the process's resident memory. A soak reads them at the
// same point of every loop and compares.

#include <cstddef>
#include <string>

namespace engine {
class Engine;
}

namespace bot {

struct LiveFigures {
  size_t objects = 0;
  size_t delayedCalls = 0;
  size_t routines = 0;
  size_t residentKiB = 0;  // 0 where the system does not tell

  static LiveFigures measure(engine::Engine& engine);
  // The resident set of this process in KiB, from /proc/self/statm; 0 when unreadable.
  static size_t residentMemoryKiB();
};

}  // namespace bot
