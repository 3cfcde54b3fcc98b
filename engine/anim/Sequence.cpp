/*
 * Plays child tweens and callbacks along one timeline measured in seconds. place() takes a tween
 * out of the TweenService and stores it with its start time, growing duration_ to cover its end.
 * The base class then drives apply(), which turns progress back into seconds and gives each child
 * its own local time; the linear ease keeps that conversion even.
 */
#include "engine/anim/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TweenService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Sequence::Sequence() : Tween(0, nullptr) {
  setEase(Ease::Linear);
}

void Sequence::grow(double end) {
  duration_ = std::max(duration_, static_cast<float>(end));
}

bool Sequence::place(Tween& tween, double at) {
  if (&tween == this) {
    Log::warning("A tween sequence cannot contain itself");
    return false;
  }
  Engine* e = Engine::current();
  std::shared_ptr<Tween> owned = e ? e->service<TweenService>().release(tween) : nullptr;
  if (!owned) {
    Log::warning("Tween is already in a sequence or no longer running; not added");
    return false;
  }
  // An endless child would make fullDuration(), and so the sequence, infinite; it is cut to one
  // pass before grow() sees it.
  if (owned->loops_ < 0) owned->loops_ = 1;
  owned->nested_ = true;
  entries_.push_back(Entry{owned, at, nullptr});
  grow(at + owned->fullDuration());
  return true;
}

Sequence& Sequence::append(Tween& tween) {
  // Appending a 1 s tween and then a 2 s one starts the second at 1 and ends the timeline at 3; a
  // join then also starts at 1.
  const double at = duration_;
  if (place(tween, at)) lastStart_ = at;
  return *this;
}

Sequence& Sequence::join(Tween& tween) {
  place(tween, lastStart_);
  return *this;
}

Sequence& Sequence::insert(float at, Tween& tween) {
  place(tween, std::max(0.0f, at));
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  if (seconds > 0) duration_ += seconds;
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
  entries_.push_back(Entry{nullptr, duration_, std::move(fn)});
  return *this;
}

Sequence& Sequence::insertCallback(float at, std::function<void()> fn) {
  at = std::max(0.0f, at);
  entries_.push_back(Entry{nullptr, at, std::move(fn)});
  grow(at);
  return *this;
}

int Sequence::killNested(const Object* target, std::string_view id, bool complete) {
  int n = 0;
  for (Entry& e : entries_) {
    if (!e.tween) continue;
    if (auto* inner = dynamic_cast<Sequence*>(e.tween.get()))
      n += inner->killNested(target, id, complete);
    // A non-null target takes precedence over the id, and an empty id matches nothing.
    const bool match = target ? e.tween->targets(target) : (!id.empty() && e.tween->id() == id);
    if (match && e.tween->isAlive()) {
      e.tween->kill(complete);
      ++n;
    }
  }
  return n;
}

void Sequence::apply(float p) {
  const double now = static_cast<double>(p) * duration_;
  if (now < previous_) {
    // A restarting loop puts every started tween back to its start, last placed first.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->tween && it->tween->begun_) it->tween->goTo(it->tween->delay_);
    // Back to -1 so that callbacks placed at 0 pass the previous_ < at test again.
    previous_ = -1;
  }
  // Copy: a callback may append to the sequence while it runs.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.tween) {
      if (now >= e.at || e.tween->begun_) e.tween->goTo(now - e.at);
    } else if (e.callback && previous_ < e.at && e.at <= now) {
      // Run from a copy, because an append inside the callback may reallocate entries_ and destroy
      // the stored function.
      auto fn = e.callback;
      fn();
    }
  }
  previous_ = now;
}

}  // namespace engine
