/*
 * Reads and sets the current engine's clock, looked up afresh on each call. With no current
 * engine, calls fall on one shared idle clock, so a setter used then changes that clock and not
 * the one of an engine created later.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
Clock& clock() {
  static Clock idle;  // read when no engine runs
  Engine* e = Engine::current();
  return e ? e->clock() : idle;
}
}  // namespace

float Time::deltaTime() {
  const Clock& c = clock();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
void Time::setFixedDeltaTime(float seconds) {
  // Zero, negative and NaN lengths are ignored and the old value stays, whereas setTimeScale turns
  // a negative scale into 0.
  if (seconds > 0) clock().fixedDeltaTime = seconds;
}
float Time::timeScale() { return clock().timeScale; }
void Time::setTimeScale(float scale) { clock().timeScale = scale < 0 ? 0 : scale; }
float Time::time() { return static_cast<float>(clock().time); }
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(clock().realtimeSinceStartup); }
float Time::fixedTime() { return static_cast<float>(clock().fixedTime); }
float Time::timeSinceLevelLoad() {
  return static_cast<float>(clock().time - clock().levelLoadTime);
}
int64_t Time::frameCount() { return clock().frameCount; }

}  // namespace engine
