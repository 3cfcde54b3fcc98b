#pragma once
// The base of every behaviour attached to a game object, with the callbacks the engine makes.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const override;  // the object's name
  void setName(std::string name) override;
  const std::string& tag() const;
  bool compareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const { return enabledState_; }

  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInParent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

  // --- Callbacks. All default to nothing.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onGUI() {}
  // Contacts, delivered after the physics step.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(Collision&) {}
  virtual void onCollisionStay(Collision&) {}
  virtual void onCollisionExit(Collision&) {}

  // Saved fields; derived classes call their base's describe first.
  virtual void describe(Fields&) {}

  // --- Delayed calls by operation name (scaled time). The name must be registered.
  void invoke(std::string_view method, float delay);
  void invokeRepeating(std::string_view method, float delay, float rate);
  void cancelInvoke();
  void cancelInvoke(std::string_view method);
  bool isInvoking() const;
  bool isInvoking(std::string_view method) const;

  // --- Routines. They stop when the object is deactivated or destroyed.
  RoutineHandle startRoutine(Routine routine);
  // Starts the routine registered under `name` with .routine(...).
  RoutineHandle startRoutine(std::string_view name);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Calls an operation registered for this component's type; false when there is none.
  bool callMethod(std::string_view method, const MethodArg& arg = {});

 private:
  friend class Engine;
  friend class GameObject;
  friend class Scheduler;
  friend class Transform;

  GameObject* owner_ = nullptr;
  uint64_t serial_ = 0;        // creation order within its engine
  size_t guiSlot_ = SIZE_MAX;  // place in the engine's list of GUI drawers
  bool drawsGui_ = true;       // overrides onGUI (assumed until the type says otherwise)
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledState_ = false;  // onEnable called and not yet matched by onDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool lifecycleQueued_ = false;
  bool destroying_ = false;
  bool isTransform_ = false;
  size_t engineSlot_ = SIZE_MAX;
};

namespace detail {
// True unless T is known to keep Component's empty onGUI: the engine then never calls it. A type
// whose onGUI cannot be named here (private, overloaded) counts as drawing, to stay safe.
template <class T>
constexpr bool drawsGui() {
  if constexpr (requires { &T::onGUI; })
    return !std::is_same_v<decltype(&T::onGUI), void (Component::*)()>;
  else
    return true;
}
}  // namespace detail

}  // namespace engine

#include "engine/core/GameObject.h"  // template definitions need the full object
