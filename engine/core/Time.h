#pragma once
// Frame and physics-step time of the running engine.

#include <cstdint>

namespace engine {

// The engine's clock; one per engine.
struct Clock {
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;      // unscaled seconds since start
  double realtimeSinceStartup = 0;
  double fixedTime = 0;         // scaled time at the last physics step
  double levelLoadTime = 0;     // scaled time when the active scene was loaded
  float deltaTime = 0;          // scaled, capped frame time
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

// Static access to the running engine's clock, for component code.
class Time {
 public:
  // Inside a physics-step callback this is the physics step length.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static float timeScale();
  static void setTimeScale(float scale);  // 0 stops scaled time and physics steps
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedTime();
  static float timeSinceLevelLoad();
  static int64_t frameCount();
};

}  // namespace engine
