/*
 * Advances a game frame by frame: step moves the clock, runs as many fixed-step rounds as the
 * elapsed time calls for, then runs the remaining phases as ordered lists of steps. Components
 * join those passes through behaviours_; refreshComponent compares what each one should be with
 * what it is and makes the awake, onEnable and onDisable calls, while start waits in
 * pendingStarts_ for the next fixed or normal update. Callbacks can re-enter the engine, so slots
 * are nulled and compacted later, queues hold liveness records, and destroyed objects keep their
 * memory until the outermost destroy ends.
 */
#include "engine/core/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {
// Live engines in creation order; the newest is the running one. A list rather than a link to
// the previous engine, so ending an older engine first never leaves a dangling current one.
std::vector<Engine*>& liveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

// Valid only for records taken from a component, because the cast is unchecked. Gives null once
// the component has been destroyed, which is how queued entries are skipped.
Component* asComponent(const std::shared_ptr<detail::Liveness>& life) {
  return life->object ? static_cast<Component*>(life->object) : nullptr;
}
}  // namespace

// The numbering is shared by the whole process, so a service type has the same slot in every
// engine. The atomic counter keeps two types first used on different threads from receiving the
// same number.
size_t detail::newServiceSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

Engine* Engine::current() {
  auto& engines = liveEngines();
  return engines.empty() ? nullptr : engines.back();
}

Engine::Engine(EngineOptions options)
    : options_(options), random_(options.seed), scheduler_(clock_) {
  // Registered before the scenes and the scene manager are built, so current() already returns
  // this engine while their constructors run.
  liveEngines().push_back(this);
  clock_.fixedDeltaTime = options.fixedDeltaTime;
  clock_.maximumDeltaTime = options.maximumDeltaTime;
  activeScene_ = std::make_unique<Scene>(*this, "Untitled", -1);
  persistentScene_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  templateScene_ = std::make_unique<Scene>(*this, "Templates", -1, false);
  sceneManager_ = std::make_unique<SceneManager>(*this);
  sceneManager_->setThreadedLoads(options.threadedSceneLoads);
  addEngineSteps();
}

Engine::~Engine() {
  destroyingAll_ = true;
  // Holding the depth above zero keeps destroyed objects allocated until the trees of all three
  // scenes have had their callbacks; the sweep after the loop then frees them together.
  ++destroyDepth_;
  for (Scene* s : {activeScene_.get(), persistentScene_.get(), templateScene_.get()})
    for (GameObject* root : s->rootObjects()) destroyObjectTree(*root);
  --destroyDepth_;
  sweepDestroyed();
  sceneManager_.reset();
  while (!services_.empty()) services_.pop_back();  // newest first
  serviceSlots_.clear();
  auto& engines = liveEngines();
  // Removed by value, since a newer engine may still be at the back of the list.
  engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
}

std::vector<Scene*> Engine::loadedScenes() { return {activeScene_.get(), persistentScene_.get()}; }

// ---- Frame loop.

template <class F>
void Engine::forEachBehaviour(F&& f) {
  // Components added during the pass wait for the next one.
  const size_t n = behaviours_.size();
  // Walked by index because a callback may add a component and make the vector reallocate.
  // Destroyed components leave a null in place, so positions do not shift during the pass.
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->enabledState_ && c->started_) f(*c);
  }
}

// The size is read again on every turn, so a component enabled by another's start() gets its own
// start in the same pass. Both update passes call this first, which puts start ahead of a
// component's first update of either kind.
void Engine::runStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = asComponent(pendingStarts_[i]);
    if (!c) continue;
    c->startQueued_ = false;
    if (c->enabledState_ && !c->started_) {
      // Set before the call, so disabling and re-enabling the component inside start() does not
      // queue a second one.
      c->started_ = true;
      c->start();
    }
    // A component disabled before its first frame is queued again when re-enabled.
  }
  pendingStarts_.clear();
}

void Engine::step(float dt) {
  // Written as a negated comparison so that NaN fails it too. Negative, NaN and infinite times
  // become a frame of zero length, which still runs its phases.
  if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
  // The cap applies to game time but not to the unscaled clocks. With the default maximum of 1/3,
  // a frame of 0.5 s adds 0.5 to unscaledTime but about 0.333 to time at a scale of 1.
  const float capped = std::min(dt, clock_.maximumDeltaTime);
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = dt;
  clock_.unscaledTime += dt;
  clock_.realtimeSinceStartup += dt;
  clock_.deltaTime = capped * clock_.timeScale;
  clock_.time += clock_.deltaTime;

  runPhase(FramePhase::Input);

  const double h = clock_.fixedDeltaTime;
  accumulator_ += static_cast<double>(capped) * clock_.timeScale;
  // With the defaults, 0.3333 / 0.02 is about 16.7, which rounds up to 17, plus one for time left
  // over from earlier frames: 18 steps at most.
  const int maxSteps = static_cast<int>(std::ceil(clock_.maximumDeltaTime / h)) + 1;
  int steps = 0;
  // The small tolerance lets a step run when rounding has left the sum just short of h. A 0.05 s
  // frame with h = 0.02 and nothing left over runs two steps and carries 0.01 into the next frame.
  while (h > 0 && accumulator_ + 1e-9 >= h && steps < maxSteps) {
    clock_.inFixedStep = true;
    clock_.fixedTime += h;
    runPhase(FramePhase::FixedStep);
    runPhase(FramePhase::Physics);
    runPhase(FramePhase::Contacts);
    clock_.inFixedStep = false;
    accumulator_ -= h;
    ++steps;
  }
  // The cap is applied before scaling, so a high time scale can reach the limit. At a scale of 5,
  // a capped frame adds about 1.67 s, 18 steps use 0.36, and the remaining 1.31 is cut to one step
  // of 0.02.
  if (steps == maxSteps) accumulator_ = std::min(accumulator_, h);  // no spiral after a stall

  for (FramePhase phase : {FramePhase::Update, FramePhase::Routines, FramePhase::Animation,
                           FramePhase::Navigation, FramePhase::Late, FramePhase::Audio,
                           FramePhase::Draw, FramePhase::EndOfFrame})
    runPhase(phase);
  profile_.endFrame();
}

// A quit requested before the call makes this return 0 without running a frame.
int Engine::run(int frames, float dt) {
  int ran = 0;
  while (ran < frames && !quitRequested_) {
    step(dt);
    ++ran;
  }
  return ran;
}

// Repeated requests are logged once, but the last exit code given is the one kept.
void Engine::requestQuit(int exitCode) {
  if (!quitRequested_) Log::info("Application quit requested.");
  quitRequested_ = true;
  exitCode_ = exitCode;
}

// ---- Declared frame steps.

void Engine::addEngineSteps() {
  // Inserts straight into the lists, without the running-phase check of addFrameStep, because this
  // is called from the constructor, when no phase is running.
  auto add = [this](FramePhase phase, int order, const char* name, std::function<void()> fn) {
    insertFrameStep(phase, FrameStep{nextStepId_++, order, name, std::move(fn)});
  };
  add(FramePhase::FixedStep, 0, "fixedUpdate", [this] {
    runStarts();
    forEachBehaviour([](Component& c) { c.fixedUpdate(); });
  });
  // The high order lets steps added to this phase with a lower order run before the routines
  // resume.
  add(FramePhase::Contacts, 100, "physics-step routines", [this] { scheduler_.runFixedRoutines(); });
  add(FramePhase::Update, 0, "update", [this] {
    runStarts();
    forEachBehaviour([](Component& c) { c.update(); });
  });
  add(FramePhase::Routines, 0, "delayed calls", [this] { scheduler_.runInvokes(); });
  add(FramePhase::Routines, 10, "routines", [this] { scheduler_.runFrameRoutines(); });
  add(FramePhase::Late, 0, "lateUpdate",
      [this] { forEachBehaviour([](Component& c) { c.lateUpdate(); }); });
  add(FramePhase::EndOfFrame, 0, "end-of-frame routines", [this] { scheduler_.runEndOfFrame(); });
  // The order of these steps matters: destroys asked for by end-of-frame routines happen in the
  // same frame, and compaction comes last so it also clears the slots emptied by destroys and
  // scene changes.
  add(FramePhase::EndOfFrame, 10, "destroys", [this] { processDestroys(); });
  add(FramePhase::EndOfFrame, 20, "scene changes", [this] { sceneManager_->endOfFrame(); });
  add(FramePhase::EndOfFrame, 30, "compaction", [this] { compact(); });
}

void Engine::insertFrameStep(FramePhase phase, FrameStep step) {
  auto& list = frameSteps_[framePhaseIndex(phase)];
  // upper_bound puts a step after those with the same order and name, so such steps keep the order
  // in which they were added.
  auto at = std::upper_bound(list.begin(), list.end(), step, [](const FrameStep& a, const FrameStep& b) {
    return a.order != b.order ? a.order < b.order : a.name < b.name;
  });
  list.insert(at, std::move(step));
}

uint64_t Engine::addFrameStep(FramePhase phase, int order, std::string name,
                              std::function<void()> fn) {
  FrameStep step{nextStepId_++, order, std::move(name), std::move(fn)};
  const uint64_t id = step.id;
  // Inserting into the list being walked could shift the current step, running it twice, or move
  // its function while it executes. The new step waits until the phase ends.
  if (runningPhase_ == static_cast<int>(framePhaseIndex(phase)))
    stepsAddedWhileRunning_.emplace_back(phase, std::move(step));
  else
    insertFrameStep(phase, std::move(step));
  return id;
}

void Engine::removeFrameStep(uint64_t id) {
  for (size_t p = 0; p < kFramePhaseCount; ++p) {
    auto& list = frameSteps_[p];
    auto it = std::find_if(list.begin(), list.end(), [&](const FrameStep& s) { return s.id == id; });
    if (it == list.end()) continue;
    if (runningPhase_ == static_cast<int>(p)) {
      it->fn = nullptr;  // the running pass skips it; erased when the phase ends
      stepsRemovedWhileRunning_ = true;
    } else {
      list.erase(it);
    }
    return;
  }
  // A step added and removed within the same run of its phase has not reached a list yet and is
  // found here.
  std::erase_if(stepsAddedWhileRunning_, [&](const auto& s) { return s.second.id == id; });
}

std::vector<Engine::FrameStepInfo> Engine::frameSteps(FramePhase phase) const {
  std::vector<FrameStepInfo> out;
  for (const FrameStep& s : frameSteps_[framePhaseIndex(phase)])
    if (s.fn) out.push_back(FrameStepInfo{s.name, s.order});
  return out;
}

void Engine::runPhase(FramePhase phase) {
  PhaseTimer timer(profile_, phase);
  const size_t p = framePhaseIndex(phase);
  // Saved so that a phase run from inside another one's step hands the marker back when it ends.
  const int outer = runningPhase_;
  runningPhase_ = static_cast<int>(p);
  auto& list = frameSteps_[p];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].fn) list[i].fn();
  runningPhase_ = outer;
  if (stepsRemovedWhileRunning_) {
    stepsRemovedWhileRunning_ = false;
    std::erase_if(list, [](const FrameStep& s) { return !s.fn; });
  }
  if (!stepsAddedWhileRunning_.empty()) {
    auto added = std::move(stepsAddedWhileRunning_);
    stepsAddedWhileRunning_.clear();
    for (auto& [ph, step] : added) insertFrameStep(ph, std::move(step));
  }
}

// ---- Services.

void Engine::reportMissingService(std::type_index type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence the free below. If demangling fails, the
  // raw type name is used, and freeing a null pointer does nothing.
  char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : type.name();
  std::free(plain);
  if (std::find(missingServices_.begin(), missingServices_.end(), name) != missingServices_.end())
    return;
  missingServices_.push_back(name);
  Log::error(fmt::format("Service {} was used before it was added; add it at setup with "
                         "addService<{}>(). Adding it now.",
                         name, name));
}

// ---- Lifecycle.

void Engine::componentAdded(Component& c) {
  // The slot recorded here lets destruction clear the entry without searching the list. It must be
  // kept in step with the component's position, as compact does.
  c.engineSlot_ = behaviours_.size();
  c.serial_ = nextComponentSerial_++;
  behaviours_.push_back(&c);
  if (c.drawsGui_) {
    c.guiSlot_ = guiDrawers_.size();
    guiDrawers_.push_back(&c);
    guiDirty_ = true;
  }
  // Comes last because it can run awake and onEnable at once when no batch is open, and those may
  // destroy the component, which needs its slots to be set.
  refreshComponent(c);
}

// ---- Immediate-mode GUI.

void Engine::forgetGui(Component& c) {
  // The slot is checked against the component before it is cleared, so an outdated index cannot
  // remove another drawer. The entry is nulled rather than erased because a GUI pass may be
  // walking the list.
  if (c.guiSlot_ < guiDrawers_.size() && guiDrawers_[c.guiSlot_] == &c) {
    guiDrawers_[c.guiSlot_] = nullptr;
    guiDirty_ = true;
  }
  c.guiSlot_ = SIZE_MAX;
}

void Engine::sortGui() {
  guiDirty_ = false;
  // Nulls must go before the sort, since the comparison reads through the pointers.
  std::erase(guiDrawers_, nullptr);
  // Active scene first, persistent scene second, anything else last; runGuiPass skips that last
  // group.
  const auto rank = [this](const Component* c) {
    const Scene* s = &c->gameObject().scene();
    return s == activeScene_.get() ? 0 : s == persistentScene_.get() ? 1 : 2;
  };
  std::sort(guiDrawers_.begin(), guiDrawers_.end(), [&](const Component* a, const Component* b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    const uint64_t ga = a->gameObject().serial_, gb = b->gameObject().serial_;
    // Components join the end of their object's list, so creation order is list order.
    return ga != gb ? ga < gb : a->serial_ < b->serial_;
  });
  for (size_t i = 0; i < guiDrawers_.size(); ++i) guiDrawers_[i]->guiSlot_ = i;
}

void Engine::runGuiPass(const std::function<void()>& afterEach) {
  // Only an outermost pass may sort. Reordering during a nested pass would make the outer one skip
  // or repeat components.
  if (guiDirty_ && guiPassDepth_ == 0) sortGui();
  ++guiPassDepth_;
  const size_t n = guiDrawers_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = guiDrawers_[i];
    if (!c || !c->enabledState_) continue;
    const Scene* s = &c->gameObject().scene();
    if (s != activeScene_.get() && s != persistentScene_.get()) continue;
    c->onGUI();
    if (afterEach) afterEach();
  }
  --guiPassDepth_;
}

size_t Engine::guiDrawerCount() const {
  return guiDrawers_.size() -
         static_cast<size_t>(std::count(guiDrawers_.begin(), guiDrawers_.end(), nullptr));
}

// Brings a component's callbacks in line with its current state, and does nothing when they
// already agree, so it can be called after any change. With a batch open it only queues the
// component, once, until the batch closes.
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
  // awake does not look at enabled_: a disabled component on an active object still gets it, once
  // in its life.
  if (live && !c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // Worked out again rather than taken from `live`, because awake may have disabled the component
  // or deactivated its object.
  const bool want = g.scene().live() && g.activeInHierarchy() && c.enabled_ && !c.destroying_;
  if (want && !c.enabledState_) {
    // The flag changes before the callback, so a refresh triggered from inside onEnable sees the
    // new state and does not call it twice.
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

// Only the outermost batch runs the queue. It is swapped out first, so batches opened by the
// callbacks fill a fresh one. Components are handled in queue order, each getting awake and then
// onEnable before the next one's turn.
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
  // An unchanged object ends the walk, as its descendants cannot change through it. Switching on a
  // child of an inactive parent stops here: parentActive is false, so `now` stays false.
  if (now == g.activeInHierarchy_) return;
  g.activeInHierarchy_ = now;
  for (size_t i = 0; i < g.components_.size(); ++i) {
    Component& c = *g.components_[i];
    if (!now) scheduler_.stopAll(c);  // routines end with their object's activation
    refreshComponent(c);
  }
  // Copied because the callbacks below may reparent or destroy children while the loop runs.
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
    if (o.scene_ == &from) tree.push_back(const_cast<GameObject*>(&o));
    return true;
  });
  if (tree.empty()) return;
  // One walk of the old list, whatever the size of the tree: the moving objects are marked,
  // released from it, and join the new list in the tree's order.
  for (GameObject* o : tree) o->moving_ = true;
  // Room is made before ownership is released, so adding to the new list cannot fail to allocate
  // while nobody owns the objects.
  to.objects_.reserve(to.objects_.size() + tree.size());
  for (auto& p : from.objects_)
    if (p && p->moving_) (void)p.release();
  std::erase(from.objects_, nullptr);
  for (GameObject* o : tree) {
    o->moving_ = false;
    o->scene_ = &to;
    // A new serial places the object after those already in the scene, matching its position at
    // the end of the list; sortGui relies on this.
    o->serial_ = newObjectSerial();
    to.objects_.emplace_back(o);
    for (auto& c : o->components_)
      if (c->guiSlot_ != SIZE_MAX) guiDirty_ = true;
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
  // Due entries come out by time, then by order of request. The tolerance absorbs rounding: one
  // due at 2.00005 is taken when the clock reads 2.0.
  while (!delayedDestroys_.empty() && delayedDestroys_.top().due <= clock_.time + 1e-4) {
    endOfFrameDestroys_.push_back(delayedDestroys_.top().life);
    delayedDestroys_.pop();
  }
  // Destroys requested by onDestroy callbacks are honoured in the same frame.
  ++destroyDepth_;
  // The bound stops callbacks that keep requesting destroys from holding the frame forever.
  // Whatever remains after 16 rounds stays queued for the next frame.
  for (int round = 0; round < 16 && !endOfFrameDestroys_.empty(); ++round) {
    std::vector<std::shared_ptr<detail::Liveness>> list;
    list.swap(endOfFrameDestroys_);
    for (auto& life : list)
      if (life->object) destroyNow(life->object);
  }
  --destroyDepth_;
  sweepDestroyed();
}

// Frees objects only when no destroy is in progress, since outer calls still hold raw pointers to
// them.
void Engine::sweepDestroyed() {
  if (destroyDepth_ > 0) return;
  std::vector<Scene*> scenes;
  scenes.swap(scenesToSweep_);
  for (Scene* s : scenes)
    std::erase_if(s->objects_, [](const std::unique_ptr<GameObject>& p) { return p->deleting_; });
}

void Engine::destroyNow(Object* object) {
  if (!object) return;
  if (auto* g = dynamic_cast<GameObject*>(object))
    destroyObjectTree(*g);
  else if (auto* c = dynamic_cast<Component*>(object))
    destroyComponent(*c);
}

// Works in passes over the whole tree: every onDisable comes before the first onDestroy, so
// onDestroy can still reach the other objects in the tree. A second call for a tree already under
// way returns at once.
void Engine::destroyObjectTree(GameObject& root) {
  if (root.destroyQueued_) return;
  ++destroyDepth_;
  std::vector<GameObject*> tree;
  root.visit(true, [&](const GameObject& g) {
    tree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  // The whole tree is marked before any callback, so a callback that destroys a child does not
  // start a second teardown of it.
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
      // A component that never received awake gets no onDestroy either.
      if (c.awoken_) c.onDestroy();
    }
  // Only the root is detached from its parent. Links inside the tree can stay, as its objects go
  // together.
  if (Transform* p = root.transform().parent()) std::erase(p->children_, &root.transform());
  root.transform().parent_ = nullptr;
  for (GameObject* g : tree) {
    unlinkObject(*g);
    g->deleting_ = true;
    // Gone for every Ref now, though the memory goes with the sweep below.
    for (auto& c : g->components_) c->markDead();
    g->markDead();
  }
  Scene* scene = &root.scene();
  if (std::find(scenesToSweep_.begin(), scenesToSweep_.end(), scene) == scenesToSweep_.end())
    scenesToSweep_.push_back(scene);
  --destroyDepth_;
  sweepDestroyed();
}

// Slots are nulled, not erased, so a pass over the components that is under way keeps its
// positions; compact closes the gaps at the end of the frame.
void Engine::unlinkObject(GameObject& g) {
  for (auto& c : g.components_) {
    forgetGui(*c);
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
  forgetGui(c);
  auto& list = c.gameObject().components_;
  // Frees the component immediately, without the delay objects get, so its engine and GUI slots
  // must be cleared before this and `c` must not be used after it.
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// Closes the gaps while keeping creation order, and updates the stored slots: [A, null, B] becomes
// [A, B], and B's slot goes from 2 to 1.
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

void Engine::destroyScene(Scene& scene) {
  // Keeps the objects allocated until the last root is done, so callbacks in later trees can still
  // meet earlier ones, and the list is walked once.
  ++destroyDepth_;
  for (GameObject* root : scene.rootObjects()) destroyObjectTree(*root);
  --destroyDepth_;
  sweepDestroyed();
}

Scene* Engine::switchActiveScene(std::string name, int buildIndex) {
  // Services hear of the change while the old scene's objects still exist, so they can let go of
  // them.
  for (auto& s : services_) s->sceneUnloading(*activeScene_);
  destroyScene(*activeScene_);
  // Inside an outer destroy the sweep waits; the old scene's own end frees its objects.
  std::erase(scenesToSweep_, activeScene_.get());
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
  // Nothing to do for an object that is already persistent; templates, whose scene is not live,
  // stay where they are.
  if (&from == persistentScene_.get() || !from.live()) return;
  moveTree(g, *persistentScene_);
}

// ---- Instantiate.

namespace {

struct CloneMap {
  std::unordered_map<const Object*, Object*> map;
};

// References to something in the copied tree become its copy; references to anything outside it
// keep pointing at the original.
Object* remapRef(Object* o, void* context) {
  auto& m = static_cast<CloneMap*>(context)->map;
  auto it = m.find(o);
  return it == m.end() ? o : it->second;
}

// Builds the objects and components but leaves component fields for later: a field may refer to a
// part of the tree that has no copy yet. The map and the pairs collected here feed the second pass
// in instantiate.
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
    // The new object already has a Transform, which was filled in and mapped above.
    if (dynamic_cast<const Transform*>(c.get())) continue;
    const TypeInfo* type = TypeRegistry::instance().of(*c);
    // Without a registered way to add the type, this component is logged and left out; the rest of
    // the object is still copied.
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
  // Holds back awake and onEnable until the fields are copied and the parent is set.
  LifecycleBatch batch(*this);
  Scene& scene = parent ? parent->gameObject().scene() : *activeScene_;
  CloneMap map;
  std::vector<std::pair<Component*, Component*>> pairs;
  GameObject* root = cloneTree(original, scene, map, pairs);
  root->setName(original.name() + "(Clone)");
  for (auto& [src, dst] : pairs) {
    // Both components have the same type, so their descriptions are matched by position. The loop
    // stops at the shorter list in case they differ in length.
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
  // The inner call opens and closes its own batch, taking the depth from 2 back to 1. This outer
  // one therefore keeps the callbacks waiting until the final position and rotation are in place.
  LifecycleBatch batch(*this);
  GameObject* g = instantiate(original, parent);
  g->transform().setPositionAndRotation(position, rotation);
  return g;
}

// ---- Lookups.

GameObject* Engine::findObject(std::string_view name) {
  for (Scene* s : loadedScenes())
    for (const auto& g : s->objects())
      if (!g->deleting_ && g->activeInHierarchy() && g->name() == name) return g.get();
  return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) {
  for (Scene* s : loadedScenes())
    for (const auto& g : s->objects())
      if (!g->deleting_ && g->activeInHierarchy() && g->tag() == tag) return g.get();
  return nullptr;
}

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (Scene* s : loadedScenes())
    for (const auto& g : s->objects())
      if (!g->deleting_ && g->activeInHierarchy() && g->tag() == tag) out.push_back(g.get());
  return out;
}

}  // namespace engine
