#pragma once
// A value every engine holds its own copy of. The game's static single-instance names
// (`AdsManager::Instance`, `GAircraft::singleton`, the pivot registry, the wind) are declared as
// EngineLocal statics: their storage belongs to the running engine, so a new engine starts
// clean and two engines in one process never see each other's values.

#include "engine/core/Engine.h"

namespace engine {

template <class T>
class EngineLocal {
 public:
  EngineLocal() = default;
  EngineLocal(const EngineLocal&) = delete;
  EngineLocal& operator=(const EngineLocal&) = delete;

  // This engine's value, created (value-initialised) on first use.
  T& get(Engine& e) const { return e.local<T>(this); }
  // The running engine's value. With no engine alive (static destruction, a tool) a
  // stand-alone value answers, so a late caller reads "none" rather than crashing.
  T& get() const {
    Engine* e = Engine::current();
    return e ? get(*e) : detached_;
  }
  T& operator*() const { return get(); }
  T* operator->() const { return &get(); }

 private:
  mutable T detached_{};
};

}  // namespace engine
