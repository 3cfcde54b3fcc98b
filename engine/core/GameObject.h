#pragma once
// A named object in a scene: tag, layer, activation, a transform and its components.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Engine;

// `c` as a T, or null. A final T can only be the exact type, which a type comparison tells far
// more cheaply than a cast that has to walk the hierarchy, and layout and physics code asks
// for the same few final types many times a frame.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new root object in the running engine's active scene.
  static GameObject* create(std::string name = "GameObject");

  const std::string& name() const override { return name_; }
  void setName(std::string name) override { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  template <class T>
  T* addComponent() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    raw->drawsGui_ = detail::drawsGui<T>();
    attach(std::move(owned));
    return raw;
  }
  // Adds a T and lets `init` set its fields before its creation and enable callbacks run, the
  // way a scene file's values are in place before an object wakes. `init` may already reach
  // gameObject() and transform().
  template <class T, class Init>
    requires std::invocable<Init&, T&>
  T* addComponent(Init&& init) {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    raw->drawsGui_ = detail::drawsGui<T>();
    attachInitialised(std::move(owned), [&] { init(*raw); });
    return raw;
  }
  // Adds a component of a registered type; null when the type cannot be created.
  Component* addComponent(std::string_view typeName);

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visit(includeInactive, [&](const GameObject& g) {
      found = g.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visit(includeInactive, [&](const GameObject& g) {
      for (T* t : g.getComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parentObject())
      if (T* c = g->getComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  size_t childCount() const;
  GameObject& child(size_t index) const;
  GameObject* parentObject() const;

  // Calls the named operation on every component whose type registers it; false if none did.
  bool sendMessage(std::string_view method, const MethodArg& arg = {});

  // Lookups over the loaded scenes. Like engines do, they see only active objects.
  static GameObject* find(std::string_view name);
  static GameObject* findWithTag(std::string_view tag);
  static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

  // Pre-order walk of this object and its descendants; `fn` returns false to stop.
  template <class F>
  bool visit(bool includeInactive, F&& fn) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(*this)) return false;
    for (size_t i = 0, n = childCount(); i < n; ++i)
      if (!child(i).visit(includeInactive, fn)) return false;
    return true;
  }

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  GameObject(Scene& scene, std::string name);
  void attach(std::unique_ptr<Component> component);
  void attachInitialised(std::unique_ptr<Component> component, const std::function<void()>& init);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;
  bool deleting_ = false;
  bool moving_ = false;  // being moved to another scene
  uint64_t serial_ = 0;  // the object's place in its scene's list: creation or move order
  Scene* scene_;
  Transform* transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- Component templates that need the full object.
template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}
template <class T>
T* Component::getComponentInParent() const {
  return owner_->getComponentInParent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return owner_->getComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::getComponents() const {
  return owner_->getComponents<T>();
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
  return owner_->getComponentsInChildren<T>(includeInactive);
}

// ---- Registration.
template <class T>
TypeBuilder<T> registerComponent(std::string name) {
  Component* (*factory)(GameObject&) = nullptr;
  if constexpr (!std::is_abstract_v<T>)
    factory = [](GameObject& g) -> Component* { return g.addComponent<T>(); };
  return TypeBuilder<T>(TypeRegistry::instance().add(std::move(name), typeid(T), factory));
}

template <class T>
template <class C>
TypeBuilder<T>& TypeBuilder<T>::routine(std::string name, Routine (C::*fn)()) {
  return add(
      name, MethodArgKind::None,
      [fn](Component& c, const MethodArg&) { c.startRoutine((cast<C>(c).*fn)()); },
      [fn](Component& c) { return (cast<C>(c).*fn)(); });
}

}  // namespace engine

#include "engine/core/Transform.h"  // so users of GameObject can reach transform()
