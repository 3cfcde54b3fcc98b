#include "engine/net/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/CurlTransfer.h"

extern char** environ;

namespace engine {
namespace {
std::mutex& lock() {
  static std::mutex m;
  return m;
}
std::string& configuredIdentifier() {
  static std::string id;
  return id;
}
Application::OpenURLHook& hook() {
  static Application::OpenURLHook h;
  return h;
}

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
  std::lock_guard<std::mutex> guard(lock());
  return configuredIdentifier().empty() ? defaultIdentifier : configuredIdentifier();
}

void Application::setIdentifier(std::string id) {
  std::lock_guard<std::mutex> guard(lock());
  configuredIdentifier() = std::move(id);
}

void Application::setOpenURLHook(OpenURLHook h) {
  std::lock_guard<std::mutex> guard(lock());
  hook() = std::move(h);
}

bool Application::openURL(std::string_view url) {
  const std::string address(url);
  if (!CurlTransfer::isWebAddress(address) || !plainAddress(address)) {
    Log::warning("Refused to open address: only http and https are allowed");
    return false;
  }
  OpenURLHook h;
  {
    std::lock_guard<std::mutex> guard(lock());
    h = hook();
  }
  if (h) {
    h(address);
    return true;
  }
  launch(address);
  return true;
}

}  // namespace engine
