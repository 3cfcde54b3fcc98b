/*
 * Turns the object's position into a pixel rectangle and draws the texture there, turned about the
 * rectangle's centre. refresh() works out the rectangle and pivot, once at start and before each
 * draw while autoRefresh is on; otherwise later moves or screen resizes need an explicit call.
 */
#include "game/frontend/RotatableScreenTexture.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/GuiDrawList.h"

SKYWAY_REGISTER(RotatableScreenTexture);

void RotatableScreenTexture::describe(engine::Fields& f) {
  f("angle", angle)("texture", texture)("color", color)("pixelInset", pixelInset)(
      "leftBorder", leftBorder)("rightBorder", rightBorder)("topBorder", topBorder)(
      "bottomBorder", bottomBorder)("autoRefresh", autoRefresh);
}

void RotatableScreenTexture::start() {
  refresh();
}

// With y at 0.25, a height of 800, no inset offset and an inset height of 128, the top is 0.75 *
// 800 - 128 = 472. The bottom edge is then at 600, which is 200 above the screen's bottom.
void RotatableScreenTexture::refresh() {
  const engine::Vector3& p = transform().localPosition();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  // The position counts from the bottom of the screen, the GUI from the top.
  rect = engine::Rect(p.x * width + pixelInset.x,
                      (1 - p.y) * height - pixelInset.y - pixelInset.height, pixelInset.width,
                      pixelInset.height);
  pivot = rect.center();
}

void RotatableScreenTexture::onGUI() {
  if (autoRefresh) refresh();
  // Matrix, colour and depth are shared GUI state, so they are saved here and put back after
  // drawing; otherwise later drawing would inherit them.
  matrixBackup = engine::GUI::matrix();
  colorBackup = engine::GUI::color();
  depthBackup = engine::GUI::depth();

  engine::GUI::rotateAroundPivot(angle, pivot);
  internalcolor = engine::Color(2 * color.r, 2 * color.g, 2 * color.b, 2 * color.a);
  engine::GUI::setColor(internalcolor);
  // Rounds down rather than toward zero, so a z of -0.5 gives depth -1, not 0.
  engine::GUI::setDepth(static_cast<int>(std::floor(transform().localPosition().z)));
  engine::GUI::drawTexture(rect, texture);

  engine::GUI::setMatrix(matrixBackup);
  engine::GUI::setColor(colorBackup);
  engine::GUI::setDepth(depthBackup);
}
