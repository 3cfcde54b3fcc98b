/*
 * Measures the screen in canvas units: size() divides the pixel size by scaleFactor(), which is
 * worked out afresh on each call.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

SKYWAY_REGISTER(Canvas);

void Canvas::describe(Fields& f) {
  f("scaleMode", scaleMode)("referenceResolution", referenceResolution)(
      "matchWidthOrHeight", matchWidthOrHeight)("constantScaleFactor", constantScaleFactor)(
      "sortingOrder", sortingOrder);
}

void Canvas::awake() {
  if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

Vector2 Canvas::screenSize() {
  InputSystem& in = Input::system();
  return Vector2(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight()));
}

float Canvas::scaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  const Vector2 s = screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // Blending logarithms lets opposite ratios cancel: for a 1280x720 reference, a 2560x360 screen
  // gives w = 1 and h = -1, so a match of 0.5 yields 2^0 = 1, where a plain average of 2 and 0.5
  // would give 1.25.
  const float w = std::log2(s.x / referenceResolution.x);
  const float h = std::log2(s.y / referenceResolution.y);
  return std::exp2(math::lerp(w, h, matchWidthOrHeight));
}

Vector2 Canvas::size() const {
  return screenSize() / scaleFactor();
}

}  // namespace engine
