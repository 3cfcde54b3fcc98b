#pragma once
// The root of a screen-space user interface. Its area is the screen measured in canvas units:
// with ScaleWithScreenSize, one canvas unit is scaleFactor() pixels, blended between the width
// and height ratios to the reference resolution (geometrically, by matchWidthOrHeight 0..1);
// with ConstantPixelSize the factor is constantScaleFactor. Canvases with a higher sortingOrder
// draw on top and take the pointer first. A canvas nested inside another element is laid out as
// an ordinary element of its parent's canvas.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
SKYWAY_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class Canvas final : public Component {
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
  float constantScaleFactor = 1;
  int sortingOrder = 0;

  void describe(Fields& f) override;
  void awake() override;  // gives the object a RectTransform if it has none

  float scaleFactor() const;
  Vector2 size() const;  // canvas units
  // The running engine's screen size in pixels.
  static Vector2 screenSize();
};

}  // namespace engine
