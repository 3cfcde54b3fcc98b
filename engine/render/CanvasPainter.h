#pragma once
// Triangles for canvas widgets: plain and filled images, and aligned text. Positions are canvas
// pixels with the origin at the bottom left and y up; the geometry needs no display.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class Font;

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
};

// How a filled image hides its unfilled part.
enum class FillShape { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial90: the corner 0 bottom left, 1 top left, 2 top right, 3 bottom right.
// Radial180 and Radial360: the side 0 bottom, 1 left, 2 top, 3 right.
struct FillSettings {
  FillShape shape = FillShape::Horizontal;
  int origin = 0;
  float amount = 1;
  bool clockwise = true;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class CanvasPainter {
 public:
  using Triangles = std::vector<SpriteVertex>;  // three vertices per triangle

  static void rect(Triangles& out, const ScreenRect& r, const Color& color,
                   const ScreenRect& uv = {0, 0, 1, 1});
  static void filled(Triangles& out, const ScreenRect& r, const Color& color,
                     const FillSettings& fill, const ScreenRect& uv = {0, 0, 1, 1});
  // Text inside `r`, placed by `anchor`; lines break only at '\n'.
  static void text(Triangles& out, const Font& font, std::string_view text, const ScreenRect& r,
                   float size, const Color& color, TextAnchor anchor);

  // Area of the triangles, for tests and hit checks.
  static float area(const Triangles& triangles);
};

}  // namespace engine
