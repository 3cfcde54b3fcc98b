#pragma once
// One finger on the screen as the input system reports it for the current frame.

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
SKYWAY_ENUM(TouchPhase, Began, Moved, Stationary, Ended, Canceled)

struct Touch {
  int fingerId = 0;
  Vector2 position{0};       // pixels, origin at the bottom left of the screen
  Vector2 deltaPosition{0};  // movement since the previous frame; zero on Began
  float deltaTime = 0;       // unscaled seconds since the previous report of this finger
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

}  // namespace engine
