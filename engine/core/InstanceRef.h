#pragma once
// The static reference of a single-instance component (`AdsManager::Instance` and the like),
// with one slot per engine. Reading it without an engine gives the running engine's instance,
// so game code keeps its `Manager::Instance->...` form; the component itself claims and reads
// the slot of its own object's engine. A slot reads as none once its instance is destroyed, so
// a new engine, or a scene loaded after the instance went, starts without one.

#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class InstanceRef {
 public:
  InstanceRef() = default;
  InstanceRef(const InstanceRef&) = delete;
  InstanceRef& operator=(const InstanceRef&) = delete;

  // The running engine's live instance, or null.
  T* get() const { return slot_.get().get(); }
  // That engine's live instance, or null.
  T* get(Engine& e) const { return slot_.get(e).get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Makes `self` the instance of its own engine unless another live instance already is.
  // True when `self` holds the slot afterwards.
  bool claim(T& self) const {
    Ref<T>& r = slot_.get(self.gameObject().engine());
    if (r && r.get() != &self) return false;
    r = &self;
    return true;
  }
  // Makes `self` the instance of its own engine, replacing any other.
  void set(T& self) const { slot_.get(self.gameObject().engine()) = &self; }
  // Empties the slot of `self`'s engine when `self` holds it.
  void release(T& self) const {
    Ref<T>& r = slot_.get(self.gameObject().engine());
    if (r.get() == &self) r.reset();
  }

 private:
  EngineLocal<Ref<T>> slot_;
};

}  // namespace engine
