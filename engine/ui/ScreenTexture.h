#pragma once
// A texture drawn flat over the 3D view, placed by its object's local position read in viewport
// space: x and y from (0, 0) at the bottom left of the screen to (1, 1) at the top right, and z
// for layering (a higher z draws over a lower one). `pixelInset` is the picture's rectangle in
// pixels relative to that point, measured up from it like the viewport (the default centres a
// 64 x 64 picture on it). It draws through the immediate-mode GUI, so placement is testable
// without a window.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class ScreenTexture : public Component {
 public:
  std::string texture;  // asset path; empty draws plain colour
  // 0.5 draws the texture unchanged, 1 twice as bright, as such screen textures are tinted.
  Color color{0.5f, 0.5f, 0.5f, 0.5f};
  Rect pixelInset{-32, -32, 64, 64};

  void describe(Fields& f) override;
  void onGUI() override;

  // Moves the texture to a viewport point, keeping its z.
  void setViewportPosition(const Vector2& viewport);
  Vector2 viewportPosition() const;
  // Where it draws now, in GUI pixels (origin top left, y down).
  Rect screenRect() const;
  // The GUI rectangle of a picture with `pixelInset` at a viewport point on a screen of `screen`
  // pixels.
  static Rect screenRect(const Vector2& viewport, const Rect& pixelInset, const Vector2& screen);
};

}  // namespace engine
