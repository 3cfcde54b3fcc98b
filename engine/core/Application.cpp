/*
 * Passes quit requests to the current engine or a given one; with no current engine, a request
 * only logs a warning and isQuitting answers false.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Application::quit(int exitCode) {
  if (Engine* e = Engine::current())
    quit(*e, exitCode);
  else
    Log::warning("Application.Quit with no engine running");
}

void Application::quit(Engine& engine, int exitCode) { engine.requestQuit(exitCode); }

bool Application::isQuitting() {
  Engine* e = Engine::current();
  return e && e->quitRequested();
}

}  // namespace engine
