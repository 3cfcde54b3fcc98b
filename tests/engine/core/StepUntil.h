#pragma once
// Waiting on a worker thread (a background scene load) from a test: frames are stepped until
// the condition holds or a limit of real time passes, never a fixed number of frames or yields,
// since the worker runs on the machine's clock, not the engine's.

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"

namespace skyway_test {

// Steps frames of `dt` until `done()`; false if `limit` of real time passed first. Between
// frames the thread sleeps briefly, so a worker on a busy machine gets the processor.
template <class Done>
bool stepUntil(engine::Engine& engine, Done&& done, float dt,
               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.step(dt);
    if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace skyway_test
