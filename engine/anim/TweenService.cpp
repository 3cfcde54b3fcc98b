#include "engine/anim/TweenService.h"

#include <algorithm>

#include "engine/anim/Sequence.h"

namespace engine {

// Tweens run after the animators, so a tween may override an animated value.
TweenService::TweenService(Engine& engine) : Service(engine) {
  runIn(FramePhase::Animation, 10, "TweenService", [this] { afterUpdate(); });
}

std::shared_ptr<Tween> TweenService::release(Tween& tween) {
  for (auto* list : {&added_, &tweens_}) {
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const std::shared_ptr<Tween>& t) { return t.get() == &tween; });
    if (it != list->end() && !(*it)->killed_ && !(*it)->completed_) {
      // Leave an empty slot rather than erase: afterUpdate may be walking this list.
      std::shared_ptr<Tween> owned = std::move(*it);
      *it = nullptr;
      return owned;
    }
  }
  return nullptr;
}

int TweenService::kill(const Object* target, bool complete) {
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (size_t i = 0; i < list->size(); ++i) {
      std::shared_ptr<Tween> t = (*list)[i];
      if (!t || !t->isAlive()) continue;
      if (auto* seq = dynamic_cast<Sequence*>(t.get())) n += seq->killNested(target, {}, complete);
      if (t->targets(target)) {
        t->kill(complete);
        ++n;
      }
    }
  return n;
}

int TweenService::kill(std::string_view id, bool complete) {
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (size_t i = 0; i < list->size(); ++i) {
      std::shared_ptr<Tween> t = (*list)[i];
      if (!t || !t->isAlive()) continue;
      if (auto* seq = dynamic_cast<Sequence*>(t.get())) n += seq->killNested(nullptr, id, complete);
      if (t->id() == id) {
        t->kill(complete);
        ++n;
      }
    }
  return n;
}

void TweenService::killAll(bool complete) {
  for (auto* list : {&tweens_, &added_})
    for (size_t i = 0; i < list->size(); ++i) {
      std::shared_ptr<Tween> t = (*list)[i];
      if (t) t->kill(complete);
    }
}

bool TweenService::isTweening(const Object* target) const {
  for (const auto* list : {&tweens_, &added_})
    for (const auto& t : *list)
      if (t && t->isAlive() && t->targets(target)) return true;
  return false;
}

size_t TweenService::activeCount() const {
  size_t n = 0;
  for (const auto* list : {&tweens_, &added_})
    for (const auto& t : *list)
      if (t && t->isAlive()) ++n;
  return n;
}

void TweenService::afterUpdate() {
  const Clock& clock = engine().clock();
  for (auto& t : added_)
    if (t) tweens_.push_back(std::move(t));
  added_.clear();
  // Callbacks may create tweens (into added_), kill any tween (a flag) or hand one to a
  // sequence (an empty slot), so walk by index and hold each tween while it runs.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<Tween> t = tweens_[i];
    if (!t || t->killed_ || t->completed_ || t->createdFrame_ >= clock.frameCount) continue;
    t->advance(t->unscaled_ ? clock.unscaledDeltaTime : clock.deltaTime);
  }
  std::erase_if(tweens_,
                [](const std::shared_ptr<Tween>& t) { return !t || t->killed_ || t->completed_; });
}

}  // namespace engine
