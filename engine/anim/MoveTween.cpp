/*
 * Captures the world position once the delay has passed, so earlier moves count, then blends
 * linearly from it to the target.
 */
#include "engine/anim/MoveTween.h"

#include "engine/core/Transform.h"

namespace engine {

MoveTween::MoveTween(Transform& transform, const Vector3& to, float duration)
    : Tween(duration, &transform), transform_(&transform), to_(to) {}

void MoveTween::begin() {
  from_ = transform_->position();
}

void MoveTween::apply(float p) {
  transform_->setPosition(from_ + (to_ - from_) * p);
}

}  // namespace engine
