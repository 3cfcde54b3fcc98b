#pragma once
// Draws the engine's scenes into an attached window every frame (the engine's draw phase):
// instanced primitives, lines, particles, the canvas layer and the F1 debug overlay.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace engine {

class Window;
class SpriteBatch;
struct RenderList;

struct RenderStats {
  int drawCalls = 0;
  size_t instances = 0;
  int culled = 0;
  double frameMilliseconds = 0;  // CPU time of the last draw, GL submission included
};

class Renderer : public Service {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  // Creates the GL resources in the window's context; false (and logged) when GL refuses.
  bool attach(Window& window);
  void detach();
  bool attached() const;

  void draw();
  // Renders one frame at the given drawable size; draw() calls this with the window's size.
  void render(int width, int height);
  const RenderStats& stats() const { return stats_; }
  // Waits until the GL has finished drawing (for timing).
  void finish() const;

  bool overlayVisible() const { return overlayVisible_; }
  void setOverlayVisible(bool on) { overlayVisible_ = on; }

  // A texture made in code, under a name materials and images may use as their path.
  void putTexture(const std::string& name, int width, int height, std::vector<uint8_t> rgba);

  // The pixels of the last rendered frame, RGBA, top row first.
  std::vector<uint8_t> readPixels(int& width, int& height) const;
  bool saveScreenshot(const std::string& path, std::string* error = nullptr) const;

  // Layers drawn in screen space after the scene (canvas widgets), in the order added. They get
  // the batch, set up for pixels with the origin at the bottom left, and the drawable size.
  using ScreenLayer = std::function<void(SpriteBatch&, int width, int height)>;
  void addScreenLayer(ScreenLayer layer) { screenLayers_.push_back(std::move(layer)); }

  // The GL name of a texture by path (loaded on first use; white when missing).
  unsigned texture(const std::string& path);
  unsigned fontTexture();

 private:
  struct Gl;
  void drawMeshes(const RenderList& list, bool additive);
  void drawLines(const RenderList& list);
  void drawParticles(const RenderList& list);
  void drawOverlay();

  std::unique_ptr<Gl> gl_;
  Window* window_ = nullptr;
  int listener_ = 0;
  int closeListener_ = 0;
  bool overlayVisible_ = false;
  RenderStats stats_;
  int lastWidth_ = 0, lastHeight_ = 0;
  std::vector<ScreenLayer> screenLayers_;
};

}  // namespace engine
