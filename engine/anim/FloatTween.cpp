/*
 * Interpolates from the value read in begin to the target, so begin must run before apply.
 */
#include "engine/anim/FloatTween.h"

namespace engine {

FloatTween::FloatTween(std::function<float()> get, std::function<void(float)> set, float to,
                       float duration, Object* owner)
    : Tween(duration, owner), get_(std::move(get)), set_(std::move(set)), to_(to) {}

void FloatTween::begin() {
  // Without a getter the tween starts from 0.
  from_ = get_ ? get_() : 0.0f;
}

void FloatTween::apply(float p) {
  if (set_) set_(from_ + (to_ - from_) * p);
}

}  // namespace engine
