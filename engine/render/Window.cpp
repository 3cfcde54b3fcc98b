/*
 * Opens an SDL window with its GL context, passes SDL's events on to listeners and tears
 * everything down in dependency order. open() starts by closing whatever was open, and the
 * destructor closes too. pollEvents() drains the queue, keeps the set of connected controllers up
 * to date and hands each event to the listeners. Event listeners outlive a close and reopen, while
 * close listeners are used up by close().
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <map>

#include "engine/core/Log.h"

namespace engine {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool offscreen = false;
  bool quit = false;
  bool controllers = false;
  // Keyed by instance id, the id a removal event carries.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  // Both listener maps draw from this counter, so an id is not reused after removal. It starts at
  // 1, leaving 0 free to mean no listener.
  int nextListener = 1;
  std::map<int, EventListener> listeners;
  std::map<int, std::function<void()>> closeListeners;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
  close();
}

bool Window::open(const WindowOptions& options, std::string* error) {
  close();
  // Reads SDL's error text before close(), whose own SDL calls could replace it.
  auto fail = [&](const std::string& what) {
    std::string msg = what + ": " + SDL_GetError();
    if (error) *error = msg;
    Log::error("Window: " + msg);
    close();
    return false;
  };
  // SDL picks its driver during video init, so the variable has to be set before that. An
  // SDL_VIDEODRIVER already in the environment is respected unless offscreen was asked for.
  const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (options.offscreen || (!haveDisplay && !std::getenv("SDL_VIDEODRIVER")))
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Touches stay touches and the mouse stays a mouse: the input code maps both itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("video init failed");
  // Controllers are optional: a machine without them still gets a window.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) impl_->controllers = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  // Asks SDL which driver it really chose, since the environment may have selected the offscreen
  // one.
  impl_->offscreen = driver && std::string(driver) == "offscreen";

  // These attributes are read when the window and context are created, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!impl_->window) return fail("cannot create the window");
  impl_->context = SDL_GL_CreateContext(impl_->window);
  if (!impl_->context) return fail("cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  impl_->quit = false;
  Log::info(std::string("Window: opened ") + std::to_string(width()) + "x" +
            std::to_string(height()) + " on " + (driver ? driver : "?"));
  return true;
}

void Window::close() {
  // The listeners are moved out before they run, so one that calls removeCloseListener() changes
  // the emptied map and not the one being walked. If there is no context they are dropped without
  // being called.
  auto closing = std::move(impl_->closeListeners);
  impl_->closeListeners.clear();
  if (impl_->context) {
    // Makes this context current so that listeners delete their GL objects in the right one.
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    for (auto& [id, fn] : closing) fn();
  }
  // Controllers are closed before their subsystem quits, and the context is deleted before its
  // window.
  for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
  impl_->pads.clear();
  if (impl_->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  impl_->controllers = false;
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->window || impl_->context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  impl_->context = nullptr;
  impl_->window = nullptr;
}

bool Window::isOpen() const {
  return impl_->window != nullptr;
}
bool Window::isOffscreen() const {
  return impl_->offscreen;
}

bool Window::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A quit event sets the flag but does not stop the loop, so listeners still hear it and the
    // events queued behind it.
    if (e.type == SDL_QUIT) impl_->quit = true;
    // The added event carries a device index, the removed one an instance id.
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
      // SDL also sends this event for controllers plugged in before start-up, so no separate scan
      // is needed. One that fails to open is not stored.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        impl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
      if (auto it = impl_->pads.find(e.cdevice.which); it != impl_->pads.end()) {
        SDL_GameControllerClose(it->second);
        impl_->pads.erase(it);
      }
    }
    // Copy: a listener may remove itself.
    auto listeners = impl_->listeners;
    // A listener removed by an earlier one is still called for this event, so what it captured
    // must live until then. One added here first hears the next event.
    for (auto& [id, fn] : listeners) fn(&e);
  }
  return !impl_->quit;
}

void Window::requestQuit() {
  impl_->quit = true;
}
bool Window::quitRequested() const {
  return impl_->quit;
}

void Window::present() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

// Like the other size getters, gives 0 when no window is open.
int Window::width() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

int Window::windowWidth() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
  return w;
}

int Window::windowHeight() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
  return h;
}

void Window::setFullscreen(bool on) {
  if (impl_->window) SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::addEventListener(EventListener listener) {
  int id = impl_->nextListener++;
  impl_->listeners.emplace(id, std::move(listener));
  return id;
}

void Window::removeEventListener(int id) {
  impl_->listeners.erase(id);
}

int Window::addCloseListener(std::function<void()> listener) {
  int id = impl_->nextListener++;
  impl_->closeListeners.emplace(id, std::move(listener));
  return id;
}

void Window::removeCloseListener(int id) {
  impl_->closeListeners.erase(id);
}

void* Window::nativeHandle() const {
  return impl_->window;
}
void* Window::glContext() const {
  return impl_->context;
}

}  // namespace engine
