/*
 * Keeps the list of registered animators and advances them in the Animation phase. Each animator
 * stores its own slot, so removal needs no search; it leaves a null that the end of the pass
 * compacts.
 */
#include "engine/anim/AnimatorService.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

AnimatorService::AnimatorService(Engine& engine) : Service(engine) {
  runIn(FramePhase::Animation, 0, "AnimatorService", [this] { afterUpdate(); });
}

void AnimatorService::add(Animator& a) {
  if (a.serviceSlot_ != SIZE_MAX) return;
  a.serviceSlot_ = animators_.size();
  animators_.push_back(&a);
  ++live_;
}

void AnimatorService::remove(Animator& a) {
  if (a.serviceSlot_ >= animators_.size() || animators_[a.serviceSlot_] != &a) return;
  // Nulling instead of erasing keeps the indices of a running pass valid.
  animators_[a.serviceSlot_] = nullptr;
  a.serviceSlot_ = SIZE_MAX;
  --live_;
  holes_ = true;
}

void AnimatorService::afterUpdate() {
  const Clock& clock = engine().clock();
  // Animators enabled by an event during the pass start next frame.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a) continue;
    a->advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? clock.unscaledDeltaTime
                                                                 : clock.deltaTime);
  }
  if (holes_) {
    std::erase(animators_, nullptr);
    // Erasing shifts later entries: with slot 1 of three removed, slot 2 becomes 1.
    for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->serviceSlot_ = i;
    holes_ = false;
  }
}

}  // namespace engine
