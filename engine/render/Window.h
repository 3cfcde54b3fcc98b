#pragma once
// The game window and its OpenGL 3.3 core context. Without a display it opens an offscreen
// (EGL) window instead, which draws exactly the same pixels.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Skyway";
  bool fullscreen = false;
  bool resizable = true;
  // Forces the offscreen driver even when a display is there; it is chosen anyway when
  // neither DISPLAY nor WAYLAND_DISPLAY is set.
  bool offscreen = false;
  bool vsync = false;
};

class Window {
 public:
  // Raw platform events (an SDL_Event behind the pointer) for the input and overlay code.
  using EventListener = std::function<void(const void* platformEvent)>;

  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool open(const WindowOptions& options, std::string* error = nullptr);
  void close();
  bool isOpen() const;
  bool isOffscreen() const;

  // Handles the pending events; false once the user asked to quit.
  bool pollEvents();
  void requestQuit();
  bool quitRequested() const;
  // Shows the finished frame.
  void present();

  // Drawable size in pixels (may differ from the window size in points on high-density screens).
  int width() const;
  int height() const;
  // Window size in points, the unit of SDL's mouse coordinates.
  int windowWidth() const;
  int windowHeight() const;
  void setFullscreen(bool on);

  int addEventListener(EventListener listener);
  void removeEventListener(int id);
  // Called while the GL context still exists, so its users can free their GL objects.
  int addCloseListener(std::function<void()> listener);
  void removeCloseListener(int id);

  void* nativeHandle() const;  // SDL_Window*
  void* glContext() const;     // SDL_GLContext

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
