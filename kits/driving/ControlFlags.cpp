/*
 * Keeps the shared driving state; both buttons pass through accept(), so they share one timer.
 */
#include "kits/driving/ControlFlags.h"

#include "engine/core/Engine.h"

namespace driving {

ControlFlags& ControlFlags::current() {
  return engine::Engine::current()->service<ControlFlags>();
}

bool ControlFlags::accept(float now) {
  // After a press taken at 10 s, one at 12 s is refused without restarting the wait, and one at 13
  // s is taken.
  if (pressed_ && now - lastPress_ < kPressInterval) return false;
  pressed_ = true;
  lastPress_ = now;
  return true;
}

bool ControlFlags::pressGetIn(float now) {
  if (!accept(now)) return false;
  driving = true;
  return true;
}

bool ControlFlags::pressGetOut(float now) {
  if (!accept(now)) return false;
  driving = false;
  return true;
}

void ControlFlags::releasePedals() {
  throttle = 0;
  brake = 0;
  steer = 0;
  handbrake = false;
}

void ControlFlags::sceneUnloading(engine::Scene&) {
  driving = false;
  heliUp = heliDown = false;
  releasePedals();
  // Forgets the last press, so the next scene's first one is taken at once.
  pressed_ = false;
}

}  // namespace driving
