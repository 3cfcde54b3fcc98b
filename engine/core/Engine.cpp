#include "engine/core/Engine.h"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {
Engine* currentEngine = nullptr;

Component* asComponent(const std::shared_ptr<detail::Liveness>& life) {
  return life->object ? static_cast<Component*>(life->object) : nullptr;
}
}  // namespace

Engine* Engine::current() { return currentEngine; }

Engine::Engine(EngineOptions options)
    : previous_(currentEngine), options_(options), random_(options.seed), scheduler_(clock_) {
  currentEngine = this;
  clock_.fixedDeltaTime = options.fixedDeltaTime;
  clock_.maximumDeltaTime = options.maximumDeltaTime;
  activeScene_ = std::make_unique<Scene>(*this, "Untitled", -1);
  persistentScene_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  templateScene_ = std::make_unique<Scene>(*this, "Templates", -1, false);
  sceneManager_ = std::make_unique<SceneManager>(*this);
  sceneManager_->setThreadedLoads(options.threadedSceneLoads);
}

Engine::~Engine() {
  destroyingAll_ = true;
  for (Scene* s : {activeScene_.get(), persistentScene_.get(), templateScene_.get()})
    for (GameObject* root : s->rootObjects()) destroyObjectTree(*root);
  sceneManager_.reset();
  while (!services_.empty()) services_.pop_back();  // newest first
  serviceIndex_.clear();
  currentEngine = previous_;
}

std::vector<Scene*> Engine::loadedScenes() { return {activeScene_.get(), persistentScene_.get()}; }

// ---- Frame loop.

template <class F>
void Engine::forEachBehaviour(F&& f) {
  // Components added during the pass wait for the next one.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->enabledState_ && c->started_) f(*c);
  }
}

void Engine::runStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = asComponent(pendingStarts_[i]);
    if (!c) continue;
    c->startQueued_ = false;
    if (c->enabledState_ && !c->started_) {
      c->started_ = true;
      c->start();
    }
    // A component disabled before its first frame is queued again when re-enabled.
  }
  pendingStarts_.clear();
}

void Engine::step(float dt) {
  if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
  const float capped = std::min(dt, clock_.maximumDeltaTime);
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = dt;
  clock_.unscaledTime += dt;
  clock_.realtimeSinceStartup += dt;
  clock_.deltaTime = capped * clock_.timeScale;
  clock_.time += clock_.deltaTime;

  for (auto& s : services_) s->beginFrame();

  const double h = clock_.fixedDeltaTime;
  accumulator_ += static_cast<double>(capped) * clock_.timeScale;
  const int maxSteps = static_cast<int>(std::ceil(clock_.maximumDeltaTime / h)) + 1;
  int steps = 0;
  while (h > 0 && accumulator_ + 1e-9 >= h && steps < maxSteps) {
    clock_.inFixedStep = true;
    clock_.fixedTime += h;
    runStarts();
    forEachBehaviour([](Component& c) { c.fixedUpdate(); });
    for (auto& s : services_) s->fixedStep(static_cast<float>(h));
    scheduler_.runFixedRoutines();
    clock_.inFixedStep = false;
    accumulator_ -= h;
    ++steps;
  }
  if (steps == maxSteps) accumulator_ = std::min(accumulator_, h);  // no spiral after a stall

  runStarts();
  forEachBehaviour([](Component& c) { c.update(); });
  scheduler_.runInvokes();
  scheduler_.runFrameRoutines();
  for (auto& s : services_) s->afterUpdate();
  forEachBehaviour([](Component& c) { c.lateUpdate(); });
  for (auto& s : services_) s->lateFrame();
  for (auto& s : services_) s->draw();
  scheduler_.runEndOfFrame();
  processDestroys();
  sceneManager_->endOfFrame();
  compact();
  for (auto& s : services_) s->endFrame();
}

void Engine::run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) step(dt);
}

// ---- Lifecycle.

void Engine::componentAdded(Component& c) {
  c.engineSlot_ = behaviours_.size();
  behaviours_.push_back(&c);
  refreshComponent(c);
}

void Engine::refreshComponent(Component& c) {
  if (c.isTransform_ || c.destroying_) return;
  if (batchDepth_ > 0) {
    if (!c.lifecycleQueued_) {
      c.lifecycleQueued_ = true;
      batchQueue_.push_back(c.liveness());
    }
    return;
  }
  GameObject& g = c.gameObject();
  const bool live = g.scene().live() && g.activeInHierarchy();
  if (live && !c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  const bool want = g.scene().live() && g.activeInHierarchy() && c.enabled_ && !c.destroying_;
  if (want && !c.enabledState_) {
    c.enabledState_ = true;
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStarts_.push_back(c.liveness());
    }
    c.onEnable();
  } else if (!want && c.enabledState_) {
    c.enabledState_ = false;
    c.onDisable();
  }
}

void Engine::closeBatch() {
  if (--batchDepth_ > 0) return;
  std::vector<std::shared_ptr<detail::Liveness>> queue;
  queue.swap(batchQueue_);
  for (auto& life : queue) {
    if (Component* c = asComponent(life)) {
      c->lifecycleQueued_ = false;
      refreshComponent(*c);
    }
  }
}

void Engine::refreshActivation(GameObject& g) {
  const Transform* p = g.transform().parent();
  const bool parentActive = p ? p->gameObject().activeInHierarchy_ : true;
  const bool now = parentActive && g.activeSelf_;
  if (now == g.activeInHierarchy_) return;
  g.activeInHierarchy_ = now;
  for (size_t i = 0; i < g.components_.size(); ++i) {
    Component& c = *g.components_[i];
    if (!now) scheduler_.stopAll(c);  // routines end with their object's activation
    refreshComponent(c);
  }
  std::vector<Transform*> children = g.transform().children();
  for (Transform* child : children) refreshActivation(child->gameObject());
}

void Engine::parentChanged(GameObject& g) {
  // A child lives in its parent's scene.
  if (const Transform* p = g.transform().parent(); p && &p->gameObject().scene() != &g.scene())
    moveTree(g, p->gameObject().scene());
  refreshActivation(g);
}

void Engine::moveTree(GameObject& g, Scene& to) {
  Scene& from = g.scene();
  std::vector<GameObject*> tree;
  g.visit(true, [&](const GameObject& o) {
    tree.push_back(const_cast<GameObject*>(&o));
    return true;
  });
  for (GameObject* o : tree) {
    auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                           [&](const auto& p) { return p.get() == o; });
    if (it == from.objects_.end()) continue;
    to.objects_.push_back(std::move(*it));
    from.objects_.erase(it);
    o->scene_ = &to;
  }
}

// ---- Destruction.

void Engine::scheduleDestroy(Object* object, float delay) {
  if (delay > 0)
    delayedDestroys_.push(DelayedDestroy{clock_.time + delay, destroySeq_++, object->liveness()});
  else
    endOfFrameDestroys_.push_back(object->liveness());
}

void Engine::processDestroys() {
  while (!delayedDestroys_.empty() && delayedDestroys_.top().due <= clock_.time + 1e-4) {
    endOfFrameDestroys_.push_back(delayedDestroys_.top().life);
    delayedDestroys_.pop();
  }
  // Destroys requested by onDestroy callbacks are honoured in the same frame.
  for (int round = 0; round < 16 && !endOfFrameDestroys_.empty(); ++round) {
    std::vector<std::shared_ptr<detail::Liveness>> list;
    list.swap(endOfFrameDestroys_);
    for (auto& life : list)
      if (life->object) destroyNow(life->object);
  }
}

void Engine::destroyNow(Object* object) {
  if (!object) return;
  if (auto* g = dynamic_cast<GameObject*>(object))
    destroyObjectTree(*g);
  else if (auto* c = dynamic_cast<Component*>(object))
    destroyComponent(*c);
}

void Engine::destroyObjectTree(GameObject& root) {
  if (root.destroyQueued_) return;
  std::vector<GameObject*> tree;
  root.visit(true, [&](const GameObject& g) {
    tree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  for (GameObject* g : tree) g->destroyQueued_ = true;
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      c.destroying_ = true;
      scheduler_.stopAll(c);
      scheduler_.cancelInvoke(c, "");
      if (c.enabledState_) {
        c.enabledState_ = false;
        c.onDisable();
      }
    }
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.awoken_) c.onDestroy();
    }
  if (Transform* p = root.transform().parent()) std::erase(p->children_, &root.transform());
  root.transform().parent_ = nullptr;
  for (GameObject* g : tree) {
    unlinkObject(*g);
    g->deleting_ = true;
  }
  // Only this tree: an onDestroy above may have started destroying another one.
  std::erase_if(root.scene().objects_,
                [](const std::unique_ptr<GameObject>& p) { return p->deleting_; });
}

void Engine::unlinkObject(GameObject& g) {
  for (auto& c : g.components_) {
    if (c->engineSlot_ < behaviours_.size() && behaviours_[c->engineSlot_] == c.get()) {
      behaviours_[c->engineSlot_] = nullptr;
      compactNeeded_ = true;
    }
  }
}

void Engine::destroyComponent(Component& c) {
  if (c.isTransform_) {
    Log::error("A Transform cannot be destroyed on its own; destroy its object instead.");
    return;
  }
  if (c.destroying_) return;
  c.destroying_ = true;
  scheduler_.stopAll(c);
  scheduler_.cancelInvoke(c, "");
  if (c.enabledState_) {
    c.enabledState_ = false;
    c.onDisable();
  }
  if (c.awoken_) c.onDestroy();
  if (c.engineSlot_ < behaviours_.size() && behaviours_[c.engineSlot_] == &c) {
    behaviours_[c.engineSlot_] = nullptr;
    compactNeeded_ = true;
  }
  auto& list = c.gameObject().components_;
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Engine::compact() {
  if (!compactNeeded_) return;
  compactNeeded_ = false;
  size_t out = 0;
  for (Component* c : behaviours_) {
    if (!c) continue;
    c->engineSlot_ = out;
    behaviours_[out++] = c;
  }
  behaviours_.resize(out);
}

// ---- Scenes.

Scene* Engine::switchActiveScene(std::string name, int buildIndex) {
  for (auto& s : services_) s->sceneUnloading(*activeScene_);
  for (GameObject* root : activeScene_->rootObjects()) destroyObjectTree(*root);
  activeScene_ = std::make_unique<Scene>(*this, std::move(name), buildIndex);
  clock_.levelLoadTime = clock_.time;
  return activeScene_.get();
}

void Engine::dontDestroyOnLoad(GameObject& g) {
  if (g.transform().parent()) {
    Log::warning("DontDestroyOnLoad only works for root objects.");
    return;
  }
  Scene& from = g.scene();
  if (&from == persistentScene_.get() || !from.live()) return;
  moveTree(g, *persistentScene_);
}

// ---- Instantiate.

namespace {

struct CloneMap {
  std::unordered_map<const Object*, Object*> map;
};

Object* remapRef(Object* o, void* context) {
  auto& m = static_cast<CloneMap*>(context)->map;
  auto it = m.find(o);
  return it == m.end() ? o : it->second;
}

GameObject* cloneTree(const GameObject& src, Scene& scene, CloneMap& map,
                      std::vector<std::pair<Component*, Component*>>& pairs) {
  GameObject* dst = scene.createObject(src.name());
  dst->setTag(src.tag());
  dst->setLayer(src.layer());
  dst->setActive(src.activeSelf());
  Transform& t = dst->transform();
  t.setLocalPosition(src.transform().localPosition());
  t.setLocalRotation(src.transform().localRotation());
  t.setLocalScale(src.transform().localScale());
  map.map[&src] = dst;
  map.map[&src.transform()] = &t;
  for (const auto& c : src.components()) {
    if (dynamic_cast<const Transform*>(c.get())) continue;
    const TypeInfo* type = TypeRegistry::instance().of(*c);
    if (!type || !type->add) {
      const Component& component = *c;
      Log::error(fmt::format("Cannot copy a component of unregistered type {} on '{}'",
                             typeid(component).name(), src.name()));
      continue;
    }
    Component* copy = type->add(*dst);
    copy->setEnabled(c->enabled());
    map.map[c.get()] = copy;
    pairs.emplace_back(c.get(), copy);
  }
  for (size_t i = 0; i < src.transform().childCount(); ++i) {
    GameObject* child = cloneTree(src.transform().getChild(i).gameObject(), scene, map, pairs);
    child->transform().setParent(&t, false);
  }
  return dst;
}

}  // namespace

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
  LifecycleBatch batch(*this);
  Scene& scene = parent ? parent->gameObject().scene() : *activeScene_;
  CloneMap map;
  std::vector<std::pair<Component*, Component*>> pairs;
  GameObject* root = cloneTree(original, scene, map, pairs);
  root->setName(original.name() + "(Clone)");
  for (auto& [src, dst] : pairs) {
    FieldList from, to;
    src->describe(from);
    dst->describe(to);
    for (size_t i = 0; i < from.items.size() && i < to.items.size(); ++i)
      copyField(to.items[i].field, from.items[i].field, &remapRef, &map);
  }
  if (parent) root->transform().setParent(parent, false);
  return root;
}

GameObject* Engine::instantiate(const GameObject& original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
  LifecycleBatch batch(*this);
  GameObject* g = instantiate(original, parent);
  g->transform().setPositionAndRotation(position, rotation);
  return g;
}

// ---- Lookups.

GameObject* Engine::findObject(std::string_view name) {
  for (Scene* s : loadedScenes())
    for (const auto& g : s->objects())
      if (g->activeInHierarchy() && g->name() == name) return g.get();
  return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) {
  for (Scene* s : loadedScenes())
    for (const auto& g : s->objects())
      if (g->activeInHierarchy() && g->tag() == tag) return g.get();
  return nullptr;
}

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (Scene* s : loadedScenes())
    for (const auto& g : s->objects())
      if (g->activeInHierarchy() && g->tag() == tag) out.push_back(g.get());
  return out;
}

}  // namespace engine
