#include "engine/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/net/CurlTransfer.h"

extern char** environ;

namespace engine {
namespace {
// What the running program set: each engine starts with neither, so a test's identifier or
// captured opener never reaches the next engine.
struct ApplicationState {
  std::string identifier;
  Application::OpenURLHook hook;
};
const EngineLocal<ApplicationState> state;

// Addresses go to the opener as one argument, never through a shell; still refuse control
// characters and spaces, which no well-formed address carries.
bool plainAddress(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

void launch(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::warning("Cannot open address: xdg-open could not be started");
    return;
  }
  // Reap the opener so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}
}  // namespace

std::string Application::identifier() {
  if (const char* env = std::getenv("SKYWAY_APP_ID"); env && *env) return env;
  const std::string& set = state->identifier;
  return set.empty() ? defaultIdentifier : set;
}

void Application::setIdentifier(std::string id) {
  state->identifier = std::move(id);
}

void Application::setOpenURLHook(OpenURLHook h) {
  state->hook = std::move(h);
}

bool Application::openURL(std::string_view url) {
  const std::string address(url);
  if (!CurlTransfer::isWebAddress(address) || !plainAddress(address)) {
    Log::warning("Refused to open address: only http and https are allowed");
    return false;
  }
  // A copy: the hook may replace itself while it runs.
  const OpenURLHook h = state->hook;
  if (h) {
    h(address);
    return true;
  }
  launch(address);
  return true;
}

}  // namespace engine
