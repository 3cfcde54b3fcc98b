/*
 * Moves one local axis of a transform from its position at begin to a target, with the transform
 * as the tween's owner.
 */
#include "engine/anim/LocalMoveAxisTween.h"

#include "engine/core/Transform.h"

namespace engine {

LocalMoveAxisTween::LocalMoveAxisTween(Transform& transform, Axis axis, float to, float duration)
    : Tween(duration, &transform), transform_(&transform), axis_(axis), to_(to) {}

void LocalMoveAxisTween::begin() {
  from_ = transform_->localPosition()[static_cast<int>(axis_)];
}

void LocalMoveAxisTween::apply(float p) {
  // Reread on each call so changes to the other axes survive.
  Vector3 v = transform_->localPosition();
  v[static_cast<int>(axis_)] = from_ + (to_ - from_) * p;
  transform_->setLocalPosition(v);
}

}  // namespace engine
