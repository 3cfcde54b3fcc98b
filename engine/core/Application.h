#pragma once
// The application as the game sees it: a quit request. The window loop and the headless loop
// end after the frame in which it is made; tests that drive frames see Engine::run stop there.

namespace engine {

class Engine;

class Application {
 public:
  // Asks the running engine's loop to end after this frame, with `exitCode` for the process.
  static void quit(int exitCode = 0);
  static void quit(Engine& engine, int exitCode = 0);
  static bool isQuitting();
};

}  // namespace engine
