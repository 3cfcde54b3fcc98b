/*
 * Captures the local scale once the delay has passed, then blends linearly to the target; progress
 * above 1 overshoots it.
 */
#include "engine/anim/ScaleTween.h"

#include "engine/core/Transform.h"

namespace engine {

ScaleTween::ScaleTween(Transform& transform, const Vector3& to, float duration)
    : Tween(duration, &transform), transform_(&transform), to_(to) {}

void ScaleTween::begin() {
  from_ = transform_->localScale();
}

void ScaleTween::apply(float p) {
  transform_->setLocalScale(from_ + (to_ - from_) * p);
}

}  // namespace engine
