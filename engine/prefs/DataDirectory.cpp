#include "engine/prefs/DataDirectory.h"

#include <cstdlib>

namespace engine {
namespace {
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}
}  // namespace

std::string dataDirectory(const std::string& cliDir) {
  if (!cliDir.empty()) return cliDir;
  if (const char* d = env("SKYWAY_DATA_DIR")) return d;
  if (const char* x = env("XDG_DATA_HOME")) return std::string(x) + "/skyway";
  // Without HOME there is nowhere sensible; the working folder keeps the game running.
  const char* home = env("HOME");
  return std::string(home ? home : ".") + "/.local/share/skyway";
}

}  // namespace engine
