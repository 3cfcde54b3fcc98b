#pragma once
// Static access to the running engine's input system, for component code.

#include <string_view>

#include "engine/input/InputSystem.h"

namespace engine {

class Input {
 public:
  // The running engine's input system (created on first use).
  static InputSystem& system();

  static bool getKey(KeyCode key) { return system().getKey(key); }
  static bool getKeyDown(KeyCode key) { return system().getKeyDown(key); }
  static bool getKeyUp(KeyCode key) { return system().getKeyUp(key); }
  static bool getKey(std::string_view name) { return system().getKey(name); }
  static bool getKeyDown(std::string_view name) { return system().getKeyDown(name); }
  static bool getKeyUp(std::string_view name) { return system().getKeyUp(name); }
  static bool anyKey() { return system().anyKey(); }
  static bool anyKeyDown() { return system().anyKeyDown(); }

  static bool getMouseButton(int button) { return system().getMouseButton(button); }
  static bool getMouseButtonDown(int button) { return system().getMouseButtonDown(button); }
  static bool getMouseButtonUp(int button) { return system().getMouseButtonUp(button); }
  static Vector2 mousePosition() { return system().mousePosition(); }
  static Vector2 mouseScrollDelta() { return system().mouseScrollDelta(); }

  static int touchCount() { return system().touchCount(); }
  static Touch getTouch(int i) { return system().getTouch(i); }

  static float getAxis(std::string_view name) { return system().getAxis(name); }
  static float getAxisRaw(std::string_view name) { return system().getAxisRaw(name); }
  static bool getButton(std::string_view name) { return system().getButton(name); }
  static bool getButtonDown(std::string_view name) { return system().getButtonDown(name); }
  static bool getButtonUp(std::string_view name) { return system().getButtonUp(name); }
};

// Screen size in pixels, as the window (or a test) reported it; 1280 x 720 by default.
class Screen {
 public:
  static int width() { return Input::system().screenWidth(); }
  static int height() { return Input::system().screenHeight(); }
};

}  // namespace engine
