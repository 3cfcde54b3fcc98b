#pragma once
// The windowed frame loop: events (fed to the InputSystem), one engine step (which draws),
// screenshot, present; sound goes out through SDL. It ends when the window is closed, after the
// frames asked for, or after the frame in which the game asked to quit.
#include <functional>
#include <string>

#include "engine/render/SdlInputFeeder.h"

namespace engine {

class Engine;
class Window;

struct RunOptions {
  int frames = 0;              // 0: until the window is closed
  float frameTime = 0;         // fixed seconds per frame; 0: measured wall-clock time
  std::string screenshotPath;  // written after the last frame (or after screenshotFrame)
  int screenshotFrame = 0;     // 1-based; 0: the last frame
  // Plays the mixer through SDL (the dummy driver when offscreen); false keeps the silent device.
  bool sound = true;
  // Scripted play and recording: called before each frame's step with the 1-based frame (false
  // ends the run with 1), and with every window input record as it is fed.
  std::function<bool(int frame)> beforeFrame;
  SdlInputFeeder::Tap inputTap;
};

class WindowLoop {
 public:
  // Returns 0, or 1 when a wanted screenshot could not be written or beforeFrame said stop.
  static int run(Engine& engine, Window& window, const RunOptions& options);
};

}  // namespace engine
