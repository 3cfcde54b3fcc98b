#pragma once
// The canvases flattened for drawing and hit testing: every active graphic under a root canvas,
// in drawing order (canvases by sortingOrder, then creation; inside a canvas a pre-order walk,
// so later siblings and children come after, on top), with its screen-space corners and the
// canvas groups' combined effect. The renderer draws `elements` front to back of this list; the
// event system hit-tests it from the end.

#include <array>
#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Engine;
class Canvas;
class Graphic;

struct UiElement {
  Graphic* graphic;
  Canvas* canvas;
  std::array<Vector2, 4> corners;  // screen pixels: bottom left, top left, top right, bottom right
  Rect bounds;                     // screen pixels
  glm::mat3 screenToLocal;         // into the graphic's local space (origin at its pivot)
  Rect localRect;
  bool axisAligned;
  float alpha;          // canvas groups' alpha
  bool blocksRaycasts;  // canvas groups allow hits
};

class UiLayout {
 public:
  // Rebuilds the list from the engine's loaded scenes.
  void build(Engine& engine);
  const std::vector<UiElement>& elements() const { return elements_; }

  // The top-most element that takes the pointer at `screen`: its graphic is a raycast target
  // and no canvas group above it stops blocking. -1 when none.
  int hitTest(const Vector2& screen) const;
  // Every element under `screen` that takes the pointer, top-most first.
  std::vector<int> hitTestAll(const Vector2& screen) const;

 private:
  bool hits(const UiElement& e, const Vector2& screen) const;
  void buildGrid();

  std::vector<UiElement> elements_;
  // A coarse grid over the screen; each cell lists the hit candidates that overlap it, in
  // drawing order, so a hit test looks at a handful of elements instead of all of them.
  static constexpr int kGrid = 16;
  Vector2 screen_{0};
  std::vector<std::vector<int>> cells_;
  std::vector<int> outside_;  // candidates reaching outside the screen, tested for any point
};

}  // namespace engine
