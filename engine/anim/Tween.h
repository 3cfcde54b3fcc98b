#pragma once
// A value animated over time: wait `delay`, then run `duration` seconds through an ease, a
// number of loops (-1 forever; ping-pong loops run back on odd passes). Tweens live in the
// TweenService; one on an object that has been destroyed stops silently, without completing.
// Setters return the tween so calls chain: Tweens::move(t, p, 1).setEase(Ease::Linear).
// References handed out stay valid while the tween runs; weak() outlives it.
// The default ease is OutQuad, which suits most UI and object motion.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/Ease.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

enum class LoopType { Restart, PingPong };
SKYWAY_ENUM(LoopType, Restart, PingPong)

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& setEase(Ease ease);
  Tween& setDelay(float seconds);
  Tween& setLoops(int count, LoopType type = LoopType::Restart);
  Tween& setUnscaled(bool unscaled = true);  // runs on while the game is paused
  Tween& setId(std::string id);
  Tween& onComplete(std::function<void()> fn);
  Tween& onUpdate(std::function<void()> fn);

  float duration() const { return duration_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  Ease ease() const { return ease_; }
  bool unscaled() const { return unscaled_; }
  const std::string& id() const { return id_; }
  double elapsed() const { return elapsed_; }
  // Delay plus every loop; infinite for endless loops.
  double fullDuration() const;
  bool isComplete() const { return completed_; }
  bool isAlive() const { return !killed_ && !completed_; }
  // The object the tween animates, or null (value tweens, sequences, destroyed targets).
  Object* target() const { return target_.get(); }
  // True when the tween animates `object` or a component of it.
  bool targets(const Object* object) const;

  // Expires once the tween has finished and left the service (or its sequence).
  std::weak_ptr<Tween> weak() { return weak_from_this(); }

  // Stops the tween; with `complete` it first jumps to its end and runs the completion.
  void kill(bool complete = false);

 protected:
  Tween(float duration, Object* target);
  // Called once when the delay has passed: capture start values.
  virtual void begin() {}
  // Sets the animated value at eased progress p (0 start, 1 end, may overshoot).
  virtual void apply(float p) = 0;
  // False once a target the tween was made for is gone.
  bool targetAlive() const { return !hadTarget_ || target_.get() != nullptr; }

 private:
  friend class TweenService;
  friend class Sequence;

  // Places the tween at `time` seconds since it was created (delay included). Returns true
  // when it has finished (completed or killed).
  bool goTo(double time);
  bool advance(double dt) { return goTo(elapsed_ + dt); }

  float duration_;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false;
  std::string id_;
  std::function<void()> onComplete_, onUpdate_;
  Ref<Object> target_;
  bool hadTarget_ = false;
  double elapsed_ = 0;
  bool begun_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool nested_ = false;  // owned by a sequence
  int64_t createdFrame_ = 0;
};

}  // namespace engine
