#pragma once
// The application's own identity and its way out to the system: the package identifier and
// opening web addresses in the user's browser. What is set here belongs to the running engine
// (a new engine starts with the defaults); call it from the main thread.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Application {
 public:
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
