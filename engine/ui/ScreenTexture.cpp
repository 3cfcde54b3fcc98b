/*
 * Draws a texture at a point taken from the object's local position, through the GUI draw list. On
 * each GUI pass the viewport point, the pixel inset and the current screen size give a rectangle,
 * so the picture keeps its pixel size and follows a resized screen.
 */
#include "engine/ui/ScreenTexture.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/GuiDrawList.h"

namespace engine {

SKYWAY_REGISTER(ScreenTexture);

void ScreenTexture::describe(Fields& f) {
  f("texture", texture)("color", color)("pixelInset", pixelInset);
}

void ScreenTexture::setViewportPosition(const Vector2& viewport) {
  Transform& t = transform();
  t.setLocalPosition(Vector3(viewport.x, viewport.y, t.localPosition().z));
}

Vector2 ScreenTexture::viewportPosition() const {
  const Vector3& p = transform().localPosition();
  return Vector2(p.x, p.y);
}

// On an 800 x 600 screen, viewport (0.5, 0.5) with the default inset gives x 400 - 32 = 368 and y
// 300 + 32 - 64 = 268.
Rect ScreenTexture::screenRect(const Vector2& viewport, const Rect& inset, const Vector2& screen) {
  // Viewport and inset count up from the bottom of the screen, the GUI down from the top.
  return Rect(viewport.x * screen.x + inset.x, (1 - viewport.y) * screen.y - inset.y - inset.height,
              inset.width, inset.height);
}

Rect ScreenTexture::screenRect() const {
  const InputSystem& input = gameObject().scene().engine().service<InputSystem>();
  return screenRect(
      viewportPosition(), pixelInset,
      Vector2(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())));
}

void ScreenTexture::onGUI() {
  GuiDrawList* gui = gameObject().scene().engine().findService<GuiDrawList>();
  // Without a draw list service nothing is drawn.
  if (!gui) return;
  const Color tint(2 * color.r, 2 * color.g, 2 * color.b, 2 * color.a);
  // GUI depth puts lower values on top.
  const int depth = -static_cast<int>(std::floor(transform().localPosition().z));
  // The floor groups z by whole steps: 2.5 gives depth -2, and -0.5 gives depth 1.
  gui->drawTexture(screenRect(), texture, tint, depth);
}

}  // namespace engine
