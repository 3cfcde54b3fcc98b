#pragma once
// Draws the engine's canvases: root canvases by sorting order, each element tree in hierarchy
// order (later siblings on top), images with their fill and texts with the committed font, all
// with their colour, draw alpha and canvas-group alpha; then the immediate-mode GUI list.
// collect() is the display-free part.
#include <string>
#include <vector>

#include "engine/render/CanvasPainter.h"

namespace engine {

class Engine;
class Renderer;
class SpriteBatch;

class CanvasRenderer {
 public:
  struct DrawItem {
    std::string texture;                 // image path; empty for white
    bool text = false;                   // drawn from the font atlas
    CanvasPainter::Triangles triangles;  // screen pixels, origin bottom left
  };

  static constexpr float kGuiFontSize = 16;  // immediate-mode labels

  static std::vector<DrawItem> collect(Engine& engine);

  // Adds a screen layer to `renderer` that draws every canvas each frame.
  static void install(Engine& engine, Renderer& renderer);
  static void draw(Engine& engine, Renderer& renderer, SpriteBatch& batch);
};

}  // namespace engine
