#pragma once
// The build list of scenes and loading by name or index, at once or in the background.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Engine;
class Scene;

struct SceneEntry {
  int buildIndex;
  std::string name;
  // Other names that open this scene (older names still used in scene data and calls).
  std::vector<std::string> aliases = {};
};

// Work done off the main thread while a scene loads (reading and parsing its file).
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
};

// Turns a scene name into objects. `prepare` may run on a worker thread and must not touch the
// engine; `build` runs on the main thread.
class SceneBuilder {
 public:
  virtual ~SceneBuilder() = default;
  // Null with `error` set when the scene cannot be read. `progress` may be raised to 0..1.
  virtual std::unique_ptr<PreparedScene> prepare(const std::string& name,
                                                 std::atomic<float>& progress,
                                                 std::string& error) = 0;
  virtual void build(Scene& scene, PreparedScene& prepared) = 0;
};

class AsyncOperation {
 public:
  // 0..1; stays below 1 until the new scene is active.
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  bool failed() const { return failed_.load(); }
  // While false the load stops at 0.9 and the old scene stays.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  std::atomic<float> progress_{0};
  std::atomic<float> prepareProgress_{0};
  std::atomic<bool> prepared_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> failed_{false};
  int64_t startFrame_ = 0;
  int64_t preparedFrame_ = 0;
  SceneEntry entry_;
  std::unique_ptr<PreparedScene> scene_;
  std::string error_;
  std::thread worker_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void setBuildList(std::vector<SceneEntry> scenes);
  const std::vector<SceneEntry>& buildList() const { return buildList_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  void setBuilder(std::shared_ptr<SceneBuilder> builder) { builder_ = std::move(builder); }
  // Background loads prepare on a worker thread; off, they prepare on the main thread one frame
  // after the request, so fixed-step runs repeat exactly.
  void setThreadedLoads(bool on) { threaded_ = on; }

  // Scene names and aliases match without regard to case, as scene names do on the platforms
  // we ship to; a name wins over another entry's alias. An alias loads its entry's scene.
  const SceneEntry* findEntry(std::string_view name) const;
  const SceneEntry* findEntry(int buildIndex) const;

  // Load at the end of this frame. False (and an error logged) for a scene not in the list.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // Load now, outside the frame loop: for start-up and tests.
  bool loadSceneImmediately(std::string_view name);
  bool loadSceneImmediately(int buildIndex);

  // Null (and an error logged) for a scene not in the list.
  std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);

  Scene& activeScene() const;

  // Raised after a new scene's objects are created and awake, before their first frame.
  Event<Scene&> sceneLoaded;

  // Called by the engine at the end of every frame.
  void endOfFrame();

  static SceneManager& current();

 private:
  bool request(const SceneEntry* entry, std::string_view what);
  std::shared_ptr<AsyncOperation> requestAsync(const SceneEntry* entry, std::string_view what);
  bool switchTo(const SceneEntry& entry, PreparedScene* prepared);
  void prepare(AsyncOperation& op);

  Engine& engine_;
  std::vector<SceneEntry> buildList_;
  std::shared_ptr<SceneBuilder> builder_;
  bool threaded_ = false;
  std::optional<SceneEntry> pending_;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace engine
