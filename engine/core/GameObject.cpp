/*
 * Ties a game object to its components, its scene and the engine. Components are owned here, and
 * attach links and stores one before telling the engine about it. The static lookups go through
 * the running engine and come back empty when there is none.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {
  auto t = std::make_unique<Transform>();
  t->owner_ = this;
  transform_ = t.get();
  // The transform is always the first component, and it is stored without a componentAdded call.
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name) {
  Engine* e = Engine::current();
  return e ? e->activeScene().createObject(std::move(name)) : nullptr;
}

Engine& GameObject::engine() const { return scene_->engine(); }

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Set before the refresh, so the engine sees the new state.
  activeSelf_ = active;
  engine().refreshActivation(*this);
}

void GameObject::attach(std::unique_ptr<Component> component) {
  // Taken before the move, which leaves the pointer null.
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  engine().componentAdded(c);
}

void GameObject::attachInitialised(std::unique_ptr<Component> component,
                                   const std::function<void()>& init) {
  // The batch holds back awake and onEnable until init has run; an outer batch (a scene load)
  // holds them longer, which keeps the same order.
  Engine::LifecycleBatch batch(engine());
  attach(std::move(component));
  init();
}

// Returns null for an unknown type name or a type registered without an add function.
Component* GameObject::addComponent(std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::instance().find(typeName);
  if (!type || !type->add) return nullptr;
  return type->add(*this);
}

size_t GameObject::childCount() const { return transform_->childCount(); }
GameObject& GameObject::child(size_t index) const {
  return transform_->getChild(index).gameObject();
}
GameObject* GameObject::parentObject() const {
  return transform_->parent() ? &transform_->parent()->gameObject() : nullptr;
}

bool GameObject::sendMessage(std::string_view method, const MethodArg& arg) {
  bool any = false;
  // Indexing with a fresh size() on each pass tolerates a handler that adds components, and |=
  // does not short-circuit, so a component that answers does not stop the rest from being called.
  for (size_t i = 0; i < components_.size(); ++i) any |= components_[i]->callMethod(method, arg);
  return any;
}

GameObject* GameObject::find(std::string_view name) {
  Engine* e = Engine::current();
  return e ? e->findObject(name) : nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
  Engine* e = Engine::current();
  return e ? e->findWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
  Engine* e = Engine::current();
  return e ? e->findObjectsWithTag(tag) : std::vector<GameObject*>{};
}

}  // namespace engine
