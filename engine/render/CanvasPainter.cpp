/*
 * Appends triangles to the caller's list and keeps what is already there. rect() and text() both
 * build a quad from two triangles; text() first places each line by its anchor and flips the
 * font's downward layout to y up.
 */
#include "engine/render/CanvasPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {
namespace {

SpriteVertex vertexAt(const ScreenRect& r, const ScreenRect& uv, Vector2 p, const Color& c) {
  // A rectangle without width or height takes the uv origin on that axis instead of dividing by
  // zero.
  float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
  float v = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return SpriteVertex{Vector3{p, 0}, Vector2{uv.x + u * uv.width, uv.y + v * uv.height}, c};
}

}  // namespace

void CanvasPainter::rect(Triangles& out, const ScreenRect& r, const Color& color,
                         const ScreenRect& uv) {
  SpriteVertex a = vertexAt(r, uv, {r.x, r.y}, color);
  SpriteVertex b = vertexAt(r, uv, {r.x + r.width, r.y}, color);
  SpriteVertex c = vertexAt(r, uv, {r.x + r.width, r.y + r.height}, color);
  SpriteVertex d = vertexAt(r, uv, {r.x, r.y + r.height}, color);
  // Both triangles share the diagonal from bottom left to top right and run counter-clockwise for
  // positive sizes.
  out.insert(out.end(), {a, b, c, a, c, d});
}

void CanvasPainter::text(Triangles& out, const Font& font, std::string_view text,
                         const ScreenRect& r, float size, const Color& color, TextAnchor anchor,
                         float lineSpacing) {
  const int a = static_cast<int>(anchor);
  // The anchors count row by row: 5 gives column 2 and row 1, so right and middle.
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float lineStep = font.lineHeight() * size / font.pixelHeight();
  const auto breaks = static_cast<float>(std::count(text.begin(), text.end(), '\n'));
  // The first line has full height and each break adds one spaced step: three lines of 20 at
  // spacing 1.5 take 20 + 2 * 30 = 80.
  const float blockHeight = lineStep + breaks * lineStep * lineSpacing;
  // In a 200 high rectangle at y = 0, a middle block of 80 starts at 200 - 120 / 2 = 140. A block
  // taller than the rectangle spills over; nothing is clipped.
  const float top = r.y + r.height - (r.height - blockHeight) * static_cast<float>(row) / 2.0f;
  // Lines are laid out one by one so each can be aligned on its own.
  size_t lineStart = 0;
  int lineIndex = 0;
  // The comparison includes the end, so "a\n" yields a last empty line, as the count of breaks
  // assumes.
  while (lineStart <= text.size()) {
    size_t end = text.find('\n', lineStart);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(lineStart, end - lineStart);
    float w = font.measureWidth(line, size);
    float x = r.x + (r.width - w) * static_cast<float>(column) / 2.0f;
    float lineTop = static_cast<float>(lineIndex) * lineStep * lineSpacing;
    for (const GlyphQuad& q : font.layout(line, x, lineTop, size)) {
      // Font layout grows downwards from the line's top; the canvas grows upwards.
      float y0 = top - q.y1, y1 = top - q.y0;
      // v0 and v1 are the lower corners. After the flip they come from the quad's y1, so they take
      // t1.
      SpriteVertex v0{{q.x0, y0, 0}, {q.s0, q.t1}, color}, v1{{q.x1, y0, 0}, {q.s1, q.t1}, color};
      SpriteVertex v2{{q.x1, y1, 0}, {q.s1, q.t0}, color}, v3{{q.x0, y1, 0}, {q.s0, q.t0}, color};
      out.insert(out.end(), {v0, v1, v2, v0, v2, v3});
    }
    lineStart = end + 1;
    ++lineIndex;
  }
}

float CanvasPainter::area(const Triangles& tris) {
  float sum = 0;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vector3 e1 = tris[i + 1].position - tris[i].position,
            e2 = tris[i + 2].position - tris[i].position;
    // Half the cross product of two edges; fabs makes the winding irrelevant. Edges (4, 0) and (0,
    // 3) give 6, and overlapping triangles count twice.
    sum += std::fabs(e1.x * e2.y - e1.y * e2.x) / 2;
  }
  return sum;
}

}  // namespace engine
