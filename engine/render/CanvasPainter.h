#pragma once
// Triangles for canvas widgets: rectangles and aligned text. Positions are pixels with the
// origin at the bottom left and y up; the geometry needs no display. (Image fills come from
// Image::fillPolygon.)
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Text.h"

namespace engine {

class Font;

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
};

class CanvasPainter {
 public:
  using Triangles = std::vector<SpriteVertex>;  // three vertices per triangle

  static void rect(Triangles& out, const ScreenRect& r, const Color& color,
                   const ScreenRect& uv = {0, 0, 1, 1});
  // Text inside `r`, placed by `anchor`; lines break only at '\n'.
  // `lineSpacing` scales the distance between lines.
  static void text(Triangles& out, const Font& font, std::string_view text, const ScreenRect& r,
                   float size, const Color& color, TextAnchor anchor, float lineSpacing = 1.0f);

  // Area of the triangles, for tests and hit checks.
  static float area(const Triangles& triangles);
};

}  // namespace engine
