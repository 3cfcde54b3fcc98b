#pragma once
// A named axis or button of the input manager, bound to keys or to mouse movement.

#include <string>

namespace engine {

enum class InputAxisSource { Keys, MouseX, MouseY, MouseScroll };

struct InputAxis {
  std::string name;
  std::string negativeButton, positiveButton;  // key names ("left", "a", "mouse 0")
  std::string altNegativeButton, altPositiveButton;
  float gravity = 3;      // units per second back to 0 when no key is held
  float sensitivity = 3;  // units per second toward the held direction; scale for the mouse
  bool snap = true;       // reversing direction jumps to 0 first
  bool invert = false;
  InputAxisSource source = InputAxisSource::Keys;
};

}  // namespace engine
