#pragma once
// Advances every enabled Animator once a frame, after the per-frame callbacks and routines, so
// parameters set in update are seen in the same frame.

#include <cstddef>
#include <vector>

#include "engine/core/Service.h"

namespace engine {

class Animator;

class AnimatorService : public Service {
 public:
  explicit AnimatorService(Engine& engine);

  void add(Animator& a);
  void remove(Animator& a);
  size_t count() const { return live_; }

  void afterUpdate();

 private:
  std::vector<Animator*> animators_;  // null where removed until the next compaction
  size_t live_ = 0;
  bool holes_ = false;
};

}  // namespace engine
