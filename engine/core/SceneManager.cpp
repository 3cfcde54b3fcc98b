/*
 * Resolves scene names and indices against the build list and carries out the switch, either
 * directly or through endOfFrame. A plain load just records an entry in pending_, while a
 * background load queues an operation whose preparation may run on a worker thread. endOfFrame
 * moves those operations through prepared, activated and done, then serves the pending load. Both
 * routes meet in switchTo, which replaces the active scene, builds its objects and raises
 * sceneLoaded on the calling thread.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

// Workers hold raw pointers to this manager and to their operation, and destroying a joinable
// std::thread terminates the program, so they are joined before the members go.
SceneManager::~SceneManager() {
  for (auto& op : async_)
    if (op->worker_.joinable()) op->worker_.join();
}

SceneManager& SceneManager::current() { return Engine::current()->sceneManager(); }

void SceneManager::setBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }

// Two passes let a name win over an alias even when the entry with the alias stands earlier in the
// list.
const SceneEntry* SceneManager::findEntry(std::string_view name) const {
  for (const auto& e : buildList_)
    if (sameName(e.name, name)) return &e;
  for (const auto& e : buildList_)
    for (const auto& alias : e.aliases)
      if (sameName(alias, name)) return &e;
  return nullptr;
}

const SceneEntry* SceneManager::findEntry(int buildIndex) const {
  for (const auto& e : buildList_)
    if (e.buildIndex == buildIndex) return &e;
  return nullptr;
}

Scene& SceneManager::activeScene() const { return engine_.activeScene(); }

bool SceneManager::request(const SceneEntry* entry, std::string_view what) {
  if (!entry) {
    Log::error(fmt::format("Scene '{}' couldn't be loaded because it is not in the build list.",
                           what));
    return false;
  }
  // A later request in the same frame replaces an earlier one, so one pending scene is loaded.
  pending_ = *entry;
  return true;
}

bool SceneManager::loadScene(std::string_view name) { return request(findEntry(name), name); }
bool SceneManager::loadScene(int buildIndex) {
  return request(findEntry(buildIndex), std::to_string(buildIndex));
}

bool SceneManager::loadSceneImmediately(std::string_view name) {
  const SceneEntry* e = findEntry(name);
  if (!request(e, name)) return false;
  // request() served for the check and the error message. Clearing what it stored keeps endOfFrame
  // from loading the scene a second time.
  pending_.reset();
  return switchTo(*e, nullptr);
}

bool SceneManager::loadSceneImmediately(int buildIndex) {
  const SceneEntry* e = findEntry(buildIndex);
  if (!request(e, std::to_string(buildIndex))) return false;
  pending_.reset();
  return switchTo(*e, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::requestAsync(const SceneEntry* entry,
                                                           std::string_view what) {
  if (!entry) {
    Log::error(fmt::format("Scene '{}' couldn't be loaded because it is not in the build list.",
                           what));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->entry_ = *entry;
  op->startFrame_ = engine_.clock().frameCount;
  if (threaded_) {
    AsyncOperation* raw = op.get();
    op->worker_ = std::thread([this, raw] { prepare(*raw); });
  }
  async_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
  return requestAsync(findEntry(name), name);
}
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
  return requestAsync(findEntry(buildIndex), std::to_string(buildIndex));
}

void SceneManager::prepare(AsyncOperation& op) {
  if (builder_) {
    op.scene_ = builder_->prepare(op.entry_.name, op.prepareProgress_, op.error_);
    if (!op.scene_) op.failed_ = true;
  }
  op.prepareProgress_ = 1.0f;
  // Set last: once the main thread reads true here, the scene, error and failure flag written
  // above are visible to it.
  op.prepared_ = true;
}

// Reading comes before switching, so a scene that cannot be prepared leaves the current one
// active. With no builder the switch still happens, but nothing is built.
bool SceneManager::switchTo(const SceneEntry& entry, PreparedScene* prepared) {
  std::unique_ptr<PreparedScene> own;
  if (builder_ && !prepared) {
    std::atomic<float> progress{0};
    std::string error;
    own = builder_->prepare(entry.name, progress, error);
    if (!own) {
      Log::error(fmt::format("Scene '{}' couldn't be loaded: {}", entry.name, error));
      return false;
    }
    prepared = own.get();
  }
  Scene* scene = engine_.switchActiveScene(entry.name, entry.buildIndex);
  {
    Engine::LifecycleBatch batch(engine_);
    if (builder_ && prepared) builder_->build(*scene, *prepared);
  }
  sceneLoaded.raise(*scene);
  return true;
}

void SceneManager::endOfFrame() {
  const int64_t frame = engine_.clock().frameCount;
  // Iterates over a copy, because finished operations are erased from async_ below and sceneLoaded
  // listeners may request further loads.
  std::vector<std::shared_ptr<AsyncOperation>> ops = async_;
  for (auto& op : ops) {
    if (!op->prepared_ && !threaded_ && frame > op->startFrame_) {
      prepare(*op);
      op->preparedFrame_ = frame;
    } else if (op->prepared_ && op->preparedFrame_ == 0) {
      op->preparedFrame_ = frame;
    }
    if (!op->prepared_) {
      // Preparation fills the range up to 0.9, so a half-prepared scene reports 0.45.
      op->progress_ = 0.9f * std::clamp(op->prepareProgress_.load(), 0.0f, 1.0f);
      continue;
    }
    op->progress_ = 0.9f;
    // Activation waits for a frame after the one that saw the preparation finish. Unthreaded, a
    // request in frame 10 prepares at the end of frame 11 and activates at the end of frame 12.
    if (!op->allowSceneActivation || frame <= op->preparedFrame_) continue;
    if (op->worker_.joinable()) op->worker_.join();
    std::erase(async_, op);
    if (op->failed_) {
      Log::error(fmt::format("Scene '{}' couldn't be loaded: {}", op->entry_.name, op->error_));
      op->done_ = true;
      continue;
    }
    if (switchTo(op->entry_, op->scene_.get())) {
      op->progress_ = 1.0f;
    } else {
      op->failed_ = true;
    }
    op->scene_.reset();
    op->done_ = true;
  }
  if (pending_) {
    // Copied and cleared first, so a load requested while this switch runs stays pending for the
    // next end of frame.
    SceneEntry e = *pending_;
    pending_.reset();
    switchTo(e, nullptr);
  }
}

}  // namespace engine
