#pragma once
// A scene builder whose background preparation reports a chosen progress and then waits until
// the test lets it finish, so a loader can be watched at a known progress.

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

class HeldSceneBuilder : public engine::SceneBuilder {
 public:
  struct Prepared : engine::PreparedScene {
    std::string name;
  };

  explicit HeldSceneBuilder(float reported) : reported_(reported) {}

  std::unique_ptr<engine::PreparedScene> prepare(const std::string& name,
                                                 std::atomic<float>& progress,
                                                 std::string&) override {
    progress = reported_;
    entered_.set_value();
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return released_; });
    auto p = std::make_unique<Prepared>();
    p->name = name;
    return p;
  }
  void build(engine::Scene& scene, engine::PreparedScene& prepared) override {
    scene.createObject(static_cast<Prepared&>(prepared).name + " root");
  }

  // Blocks until the worker has reported its progress.
  void waitUntilEntered() { enteredFuture_.wait(); }
  void release() {
    {
      std::lock_guard lock(m_);
      released_ = true;
    }
    cv_.notify_all();
  }

 private:
  float reported_;
  std::promise<void> entered_;
  std::future<void> enteredFuture_ = entered_.get_future();
  std::mutex m_;
  std::condition_variable cv_;
  bool released_ = false;
};
