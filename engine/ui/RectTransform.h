#pragma once
// The layout of a canvas element, kept next to the object's Transform. The element's rectangle
// follows from its parent's rectangle: anchors pick a sub-rectangle of the parent (fractions
// 0..1), sizeDelta is added to that size, and the pivot (fractions of the element's own size)
// sits at the anchors' pivot-weighted point plus anchoredPosition. The Transform contributes
// its local scale and its rotation about Z (around the pivot), and the hierarchy; its local
// position is not used for canvas elements.
//
// Spaces: "local" has its origin at the element's pivot; "canvas" is the root canvas's units
// with the origin at its bottom left; "screen" is pixels, canvas units times the canvas scale.

#include <array>

#include <glm/mat3x3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  void describe(Fields& f) override;

  // Sets anchors, pivot and offsets so the element fills its parent.
  void stretchToParent();
  void setSizeWithCurrentAnchors(float width, float height);

  // The element's rectangle in its local space (origin at the pivot).
  Rect rect() const;
  // The parent's rectangle in the parent's local space (the canvas area for a root).
  Rect parentRect() const;
  // Local space to canvas space, as a 2D affine matrix.
  glm::mat3 localToCanvas() const;
  // The bounds of the element in canvas space (exact when nothing is rotated).
  Rect canvasRect() const;
  // Corners in screen pixels: bottom left, top left, top right, bottom right.
  std::array<Vector2, 4> worldCorners() const;
  Rect screenRect() const;  // bounds of the corners
  bool containsScreenPoint(const Vector2& screen) const;
  Vector2 screenToLocal(const Vector2& screen) const;

  // The root canvas above (or on) this element; null outside any canvas.
  Canvas* rootCanvas() const;
  // Screen pixels per canvas unit of the root canvas (1 outside a canvas).
  float scaleFactor() const;
  RectTransform* parentRectTransform() const;

  // One placement step: where this element's local space sits in its parent's local space.
  glm::mat3 placementIn(const Rect& parentLocalRect) const;
  // The rectangle in local space for a given parent rectangle.
  Rect rectIn(const Rect& parentLocalRect) const;
  bool isRoot() const;
};

}  // namespace engine
