#pragma once
// The engine: scenes, the clock, the scheduler, services and the frame loop.

#include <array>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FramePhase.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;
class Object;
class Scene;
class SceneManager;
class Transform;

struct EngineOptions {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // caps a frame's time and so its physics steps
  bool threadedSceneLoads = false;
};

namespace detail {
// Each service type's index into an engine's table of services, handed out on first use. Looking
// a service up is then an array read: components ask for services many times a frame.
size_t newServiceSlot();
template <class S>
size_t serviceSlot() {
  static const size_t slot = newServiceSlot();
  return slot;
}
}  // namespace detail

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine whose loop is running (the most recently created one still alive).
  static Engine* current();

  // One frame of `dt` seconds of unscaled time.
  void step(float dt);
  // `frames` frames of `dt` each: the deterministic interface tests and bots use. Stops after
  // the frame in which a quit was requested; returns the frames run.
  int run(int frames, float dt);

  // The application's quit request (Application::quit): the window and headless loops end
  // after the frame in which it was made.
  void requestQuit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // The frame's declared steps. `order` places a step among its phase's steps, lower first;
  // equal orders run by name. Steps added while their phase runs join it from the next run.
  uint64_t addFrameStep(FramePhase phase, int order, std::string name, std::function<void()> fn);
  void removeFrameStep(uint64_t id);
  struct FrameStepInfo {
    std::string name;
    int order;
  };
  std::vector<FrameStepInfo> frameSteps(FramePhase phase) const;
  // Time spent per phase over the last frames.
  FrameProfile& profile() { return profile_; }
  const FrameProfile& profile() const { return profile_; }

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& sceneManager() { return *sceneManager_; }

  Scene& activeScene() { return *activeScene_; }
  // Objects marked to survive scene loads live here.
  Scene& persistentScene() { return *persistentScene_; }
  // Templates loaded from files live here, outside the loaded scenes and without callbacks.
  Scene& templateScene() { return *templateScene_; }
  std::vector<Scene*> loadedScenes();

  void dontDestroyOnLoad(GameObject& object);

  // A deep copy of `original` and its children, placed as given. Fields are copied through the
  // registry; references into the copied tree point at the copies.
  GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* instantiate(const GameObject& original, const Vector3& position,
                          const Quaternion& rotation, Transform* parent = nullptr);

  // Lookups over the loaded scenes, in creation order.
  template <class T>
  T* findObjectOfType(bool includeInactive = false);
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false);
  GameObject* findObject(std::string_view name);
  GameObject* findWithTag(std::string_view tag);
  std::vector<GameObject*> findObjectsWithTag(std::string_view tag);

  // Services are added where the app or a test sets up, before the scenes that use them:
  // addService creates one (or returns the one already added) and it lives as long as the
  // engine. Extra arguments go to the service's constructor after the engine.
  template <class S, class... Args>
  S& addService(Args&&... args) {
    if (S* s = findService<S>()) return *s;
    auto owned = std::make_unique<S>(*this, std::forward<Args>(args)...);
    S& ref = *owned;
    const size_t slot = detail::serviceSlot<S>();
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = owned.get();
    services_.push_back(std::move(owned));
    return ref;
  }
  // The service added at setup. One that was not added is an error in the setup: it is logged
  // once, named, and the service is added then so the game goes on.
  template <class S>
  S& service() {
    if (S* s = findService<S>()) return *s;
    reportMissingService(typeid(S));
    if constexpr (std::is_constructible_v<S, Engine&>) {
      return addService<S>();
    } else {
      std::abort();  // it needs arguments only the setup knows
    }
  }
  template <class S>
  S* findService() {
    const size_t slot = detail::serviceSlot<S>();
    return slot < serviceSlots_.size() ? static_cast<S*>(serviceSlots_[slot]) : nullptr;
  }
  // Services that were asked for before anyone added them, by type name.
  const std::vector<std::string>& missingServices() const { return missingServices_; }

  // The engine's copy of an EngineLocal value, keyed by the EngineLocal's address.
  template <class T>
  T& local(const void* key) {
    auto it = locals_.find(key);
    if (it == locals_.end()) it = locals_.emplace(key, std::make_unique<LocalSlot<T>>()).first;
    return static_cast<LocalSlot<T>&>(*it->second).value;
  }

  // While a batch is open, creation and activation callbacks wait; closing it runs them in
  // order. Scene loading and instantiate use it so fields are set before objects wake.
  class LifecycleBatch {
   public:
    explicit LifecycleBatch(Engine& e) : e_(e) { ++e_.batchDepth_; }
    ~LifecycleBatch() { e_.closeBatch(); }
    LifecycleBatch(const LifecycleBatch&) = delete;
    LifecycleBatch& operator=(const LifecycleBatch&) = delete;

   private:
    Engine& e_;
  };

  // Calls onGUI of every active and enabled component that draws GUI, in the order a walk of
  // the loaded scenes finds them (the active scene first, then the persistent one; objects in
  // their scene's order, components in their object's order), and `afterEach` after each call.
  // Components enabled during the pass are called in it when their turn is still to come;
  // components added during it wait for the next pass; destroyed ones are skipped.
  void runGuiPass(const std::function<void()>& afterEach);
  // Components whose type draws GUI, live or not yet swept (for tests and the debug overlay).
  size_t guiDrawerCount() const;

  // ---- Used by the core classes.
  uint64_t newObjectSerial() { return nextObjectSerial_++; }
  void scheduleDestroy(Object* object, float delay);
  void destroyNow(Object* object);
  void componentAdded(Component& c);
  void refreshComponent(Component& c);
  void refreshActivation(GameObject& g);
  void parentChanged(GameObject& g);
  Scene* switchActiveScene(std::string name, int buildIndex);  // used by SceneManager
  size_t behaviourCount() const { return behaviours_.size(); }
  size_t pendingDestroyCount() const { return endOfFrameDestroys_.size() + delayedDestroys_.size(); }

 private:
  struct FrameStep {
    uint64_t id;
    int order;
    std::string name;
    std::function<void()> fn;
  };
  void reportMissingService(std::type_index type);
  void runPhase(FramePhase phase);
  void insertFrameStep(FramePhase phase, FrameStep step);
  void addEngineSteps();
  void destroyScene(Scene& scene);
  void sweepDestroyed();
  void runStarts();
  void closeBatch();
  void processDestroys();
  void destroyObjectTree(GameObject& g);
  void destroyComponent(Component& c);
  void unlinkObject(GameObject& g);
  void moveTree(GameObject& g, Scene& to);
  void compact();
  void forgetGui(Component& c);
  void sortGui();
  template <class F>
  void forEachBehaviour(F&& f);

  struct DelayedDestroy {
    double due;
    uint64_t seq;
    std::shared_ptr<detail::Liveness> life;
    bool operator>(const DelayedDestroy& o) const {
      return due != o.due ? due > o.due : seq > o.seq;
    }
  };

  struct LocalSlotBase {
    virtual ~LocalSlotBase() = default;
  };
  template <class T>
  struct LocalSlot final : LocalSlotBase {
    T value{};
  };

  // Declared first, so destroyed last: instance references outlive every object and service
  // that may read them while being torn down.
  std::unordered_map<const void*, std::unique_ptr<LocalSlotBase>> locals_;
  EngineOptions options_;
  Clock clock_;
  Random random_;
  Scheduler scheduler_;
  std::unique_ptr<SceneManager> sceneManager_;
  std::unique_ptr<Scene> activeScene_, persistentScene_, templateScene_;
  // Declared before the services, which withdraw their steps as they go.
  std::array<std::vector<FrameStep>, kFramePhaseCount> frameSteps_;
  std::vector<std::pair<FramePhase, FrameStep>> stepsAddedWhileRunning_;
  int runningPhase_ = -1;
  bool stepsRemovedWhileRunning_ = false;
  uint64_t nextStepId_ = 1;
  FrameProfile profile_;
  std::vector<std::string> missingServices_;
  std::vector<std::unique_ptr<Service>> services_;
  std::vector<Service*> serviceSlots_;  // by detail::serviceSlot<S>()

  std::vector<Component*> behaviours_;  // creation order; null where destroyed
  uint64_t nextObjectSerial_ = 1;
  uint64_t nextComponentSerial_ = 1;
  // The components that draw GUI, sorted into the pass order before a pass when changed; null
  // where destroyed. A short list, so the per-frame pass never walks every object.
  std::vector<Component*> guiDrawers_;
  bool guiDirty_ = false;
  int guiPassDepth_ = 0;
  std::vector<std::shared_ptr<detail::Liveness>> pendingStarts_;
  std::vector<std::shared_ptr<detail::Liveness>> batchQueue_;
  int batchDepth_ = 0;
  double accumulator_ = 0;
  bool compactNeeded_ = false;
  bool destroyingAll_ = false;
  // Destroyed objects leave their scene's list in one pass when the outermost destroy ends,
  // so destroying many objects costs one walk of the list, not one each.
  int destroyDepth_ = 0;
  std::vector<Scene*> scenesToSweep_;
  bool quitRequested_ = false;
  int exitCode_ = 0;

  std::vector<std::shared_ptr<detail::Liveness>> endOfFrameDestroys_;
  std::priority_queue<DelayedDestroy, std::vector<DelayedDestroy>, std::greater<DelayedDestroy>>
      delayedDestroys_;
  uint64_t destroySeq_ = 0;
};

}  // namespace engine

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

template <class T>
T* Engine::findObjectOfType(bool includeInactive) {
  for (Scene* s : loadedScenes())
    for (const auto& g : s->objects())
      if (!g->deleting_ && (includeInactive || g->activeInHierarchy()))
        if (T* c = g->getComponent<T>()) return c;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (Scene* s : loadedScenes())
    for (const auto& g : s->objects())
      if (!g->deleting_ && (includeInactive || g->activeInHierarchy()))
        for (T* c : g->getComponents<T>()) out.push_back(c);
  return out;
}

}  // namespace engine
