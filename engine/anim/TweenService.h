#pragma once
// Owns and advances the running tweens once a frame, after the per-frame callbacks and
// routines. A tween made during a frame starts moving on the next one.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Service.h"

namespace engine {

class TweenService : public Service {
 public:
  explicit TweenService(Engine& engine);

  template <class T, class... Args>
  T& create(Args&&... args) {
    auto t = std::make_shared<T>(std::forward<Args>(args)...);
    t->createdFrame_ = engine().clock().frameCount;
    T& ref = *t;
    added_.push_back(std::move(t));
    return ref;
  }

  // Hands a running top-level tween over to a new owner (a sequence); null if not found.
  std::shared_ptr<Tween> release(Tween& tween);

  // Kill every tween on `target` (or its components) / with `id`; returns how many.
  int kill(const Object* target, bool complete = false);
  int kill(std::string_view id, bool complete = false);
  void killAll(bool complete = false);
  bool isTweening(const Object* target) const;
  size_t activeCount() const;

  void afterUpdate();

 private:
  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Tween>> added_;
};

}  // namespace engine
