/*
 * Turns a time into eased progress and feeds it to the begin() and apply() hooks of derived
 * tweens. goTo() is the core: it resolves delay, loop and fraction, and both the frame-by-frame
 * advance and a completing kill go through it. begin() runs once, at the first time not before the
 * end of the delay. The onComplete callback runs when completed_ turns from false to true, so
 * repeated calls past the end do not fire it again.
 */
#include "engine/anim/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Component.h"

namespace engine {

namespace {
// Frame times are floats: 100 frames of 0.01 s sum to a hair under 1 s, which must still end a
// 1 s tween on the 100th frame.
constexpr double kEndMargin = 1e-5;
}  // namespace

Tween::Tween(float duration, Object* target)
    : duration_(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f) {
  // hadTarget_ remembers that a target was given; a null target_ alone could not tell a destroyed
  // object from a tween made without one.
  if (target) {
    target_.reset(target);
    hadTarget_ = true;
  }
}

Tween& Tween::setEase(Ease ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::setDelay(float seconds) {
  delay_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  return *this;
}
Tween& Tween::setLoops(int count, LoopType type) {
  // Zero becomes a single pass, and every negative count is stored as -1, the endless marker.
  loops_ = count < 0 ? -1 : std::max(1, count);
  loopType_ = type;
  return *this;
}
Tween& Tween::setUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}
Tween& Tween::setId(std::string id) {
  id_ = std::move(id);
  return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::onUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}

double Tween::fullDuration() const {
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay_) + static_cast<double>(duration_) * loops_;
}

bool Tween::targets(const Object* object) const {
  Object* t = target_.get();
  if (!t || !object) return false;
  if (t == object) return true;
  auto* c = dynamic_cast<const Component*>(t);
  // Matching the owning game object lets a kill on it reach tweens that animate its components.
  return c && static_cast<const Object*>(&c->gameObject()) == object;
}

void Tween::kill(bool complete) {
  if (killed_ || completed_) {
    killed_ = true;
    return;
  }
  // An endless tween has no end to jump to, so it just stops where it is.
  if (complete && loops_ >= 0) goTo(fullDuration());
  killed_ = true;
}

bool Tween::goTo(double time) {
  if (killed_) return true;
  if (!targetAlive()) {
    killed_ = true;
    return true;
  }
  elapsed_ = time;
  const double local = time - delay_;
  if (local < 0) return false;
  if (!begun_) {
    begun_ = true;
    begin();
    if (killed_ || !targetAlive()) return killed_ = true;
  }
  // With duration 2 and 3 loops, a local time of 5 gives loop 2 at fraction 0.5. From 6 on it is
  // done and holds loop 2 at fraction 1, so ping-pong with an odd count ends on the target and
  // with an even count back at the start.
  const double total = loops_ < 0 ? std::numeric_limits<double>::infinity()
                                  : static_cast<double>(duration_) * loops_;
  double fraction;
  long long loop;
  const bool done = local + kEndMargin >= total || duration_ <= 0;
  if (done && loops_ < 0) {
    // An endless tween of no length has nothing to animate over; hold its end value.
    fraction = 1;
    loop = 0;
  } else if (done) {
    fraction = 1;
    loop = loops_ - 1;
  } else {
    loop = static_cast<long long>(std::floor(local / duration_));
    fraction = local / duration_ - static_cast<double>(loop);
  }
  if (loopType_ == LoopType::PingPong && (loop & 1)) fraction = 1 - fraction;
  apply(evaluateEase(ease_, static_cast<float>(fraction)));
  if (onUpdate_) onUpdate_();
  if (!done || loops_ < 0) {
    completed_ = false;  // a sequence rewinding its children makes them run again
    return killed_;
  }
  if (!completed_) {
    completed_ = true;
    if (onComplete_) onComplete_();
  }
  return true;
}

}  // namespace engine
