#include "engine/anim/RotateTween.h"

#include "engine/core/Transform.h"

namespace engine {

RotateTween::RotateTween(Transform& transform, const Vector3& eulerDegrees, float duration)
    : Tween(duration, &transform), transform_(&transform), to_(math::euler(eulerDegrees)) {}

void RotateTween::begin() {
  from_ = transform_->rotation();
  if (glm::dot(from_, to_) < 0) to_ = -to_;  // same rotation, shorter arc
}

void RotateTween::apply(float p) {
  // glm's slerp extrapolates for p outside 0..1, so overshooting eases swing past the target.
  transform_->setRotation(glm::normalize(glm::slerp(from_, to_, p)));
}

}  // namespace engine
