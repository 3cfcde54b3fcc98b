#pragma once
// Turns platform (SDL) events into plain input records: keys by name, the mouse with button 0
// doubling as the primary touch, real touches, and controller sticks as named axes. Screen
// positions are pixels with the origin at the bottom left, y up.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class InputEventKind {
  KeyDown,
  KeyUp,
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  TouchBegan,
  TouchMoved,
  TouchEnded,
  AxisChanged,
  ButtonDown,
  ButtonUp,
  Quit
};

struct InputEventRecord {
  InputEventKind kind;
  std::string name;       // key, axis or controller button name
  int button = 0;         // mouse button: 0 left, 1 right, 2 middle
  long long touchId = 0;  // the mouse's touch is kMouseTouchId
  Vector2 position{0, 0};
  Vector2 delta{0, 0};  // mouse motion or wheel steps
  float value = 0;      // axis value
};

class SdlInputTranslator {
 public:
  static constexpr long long kMouseTouchId = -1;
  static constexpr float kStickDeadZone = 0.15f;

  // `sdlEvent` points at an SDL_Event; window sizes are in the same units as SDL's mouse
  // coordinates (points), touch coordinates are scaled to them.
  std::vector<InputEventRecord> translate(const void* sdlEvent, int windowWidth, int windowHeight);

  // SDL key names lower-cased ("a", "space", "left shift", "f1", "up").
  static std::string keyName(int sdlKeycode);

 private:
  bool primaryHeld_ = false;
};

}  // namespace engine
