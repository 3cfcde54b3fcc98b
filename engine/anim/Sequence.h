#pragma once
// Tweens placed on one timeline: append after what is there, join alongside the last appended,
// or insert at a time. The sequence owns its tweens (they leave the service's list), runs them
// through its own loops, and completes when the last one ends. Callbacks fire as the timeline
// passes them. A nested tween that loops forever is run for one pass.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/Tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  Sequence();

  Sequence& append(Tween& tween);
  Sequence& join(Tween& tween);
  Sequence& insert(float at, Tween& tween);
  Sequence& appendInterval(float seconds);
  Sequence& appendCallback(std::function<void()> fn);
  Sequence& insertCallback(float at, std::function<void()> fn);

  size_t size() const { return entries_.size(); }
  // Kills the tweens inside (nested sequences too) on `target` / with `id`; returns how many.
  int killNested(const Object* target, std::string_view id, bool complete);

 protected:
  void apply(float p) override;

 private:
  struct Entry {
    std::shared_ptr<Tween> tween;  // null for a callback
    double at;
    std::function<void()> callback;
  };
  bool place(Tween& tween, double at);
  void grow(double end);

  std::vector<Entry> entries_;
  double lastStart_ = 0;
  double previous_ = -1;  // timeline position of the last apply; -1 before the first
};

}  // namespace engine
