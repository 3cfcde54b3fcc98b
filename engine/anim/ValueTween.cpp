/*
 * Stores each interpolated number before calling update_, so value() is already current inside the
 * callback; an empty callback is skipped.
 */
#include "engine/anim/ValueTween.h"

namespace engine {

ValueTween::ValueTween(float from, float to, float duration, std::function<void(float)> update,
                       Object* owner)
    : Tween(duration, owner), from_(from), to_(to), value_(from), update_(std::move(update)) {}

void ValueTween::apply(float p) {
  value_ = from_ + (to_ - from_) * p;
  if (update_) update_(value_);
}

}  // namespace engine
