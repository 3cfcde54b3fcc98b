#pragma once
// The application as the game sees it: a quit request, its own package identifier and its way
// out to the system (opening web addresses in the user's browser). What is set here belongs to
// the running engine (a new engine starts with the defaults); call it from the main thread.
// The quit request lives in engine_core; the identifier and the URL opener in engine_net.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class Application {
 public:
  // Asks the running engine's loop to end after this frame, with `exitCode` for the process.
  // The window loop and the headless loop end after the frame in which it is made; tests that
  // drive frames see Engine::run stop there.
  static void quit(int exitCode = 0);
  static void quit(Engine& engine, int exitCode = 0);
  static bool isQuitting();

  // The package identifier this build runs as: SKYWAY_APP_ID from the environment, else the
  // value set with setIdentifier, else the shipped default.
  static std::string identifier();
  static void setIdentifier(std::string id);
  static constexpr const char* defaultIdentifier = "com.skyway.openworld";

  // Opens an http or https address with the system's opener; anything else is refused and
  // logged. True when the address was handed on.
  static bool openURL(std::string_view url);

  // Tests capture opened addresses instead of launching a browser; an empty hook restores the
  // system opener.
  using OpenURLHook = std::function<void(const std::string&)>;
  static void setOpenURLHook(OpenURLHook hook);
};

}  // namespace engine
