#include "engine/render/CanvasPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {
namespace {

SpriteVertex vertexAt(const ScreenRect& r, const ScreenRect& uv, Vector2 p, const Color& c) {
  float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
  float v = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return SpriteVertex{Vector3{p, 0}, Vector2{uv.x + u * uv.width, uv.y + v * uv.height}, c};
}

// Distance from `p` (inside r) along direction `d` to the border of r.
float toBorder(const ScreenRect& r, Vector2 p, Vector2 d) {
  float t = 1e30f;
  if (d.x > 1e-7f) t = std::min(t, (r.x + r.width - p.x) / d.x);
  if (d.x < -1e-7f) t = std::min(t, (r.x - p.x) / d.x);
  if (d.y > 1e-7f) t = std::min(t, (r.y + r.height - p.y) / d.y);
  if (d.y < -1e-7f) t = std::min(t, (r.y - p.y) / d.y);
  return t < 1e29f ? t : 0;
}

// A pie cut of r around `pivot` from angle `start` (radians, counter-clockwise from +x)
// through `sweep` (signed: negative turns clockwise).
void pie(CanvasPainter::Triangles& out, const ScreenRect& r, const ScreenRect& uv, const Color& c,
         Vector2 pivot, float start, float sweep) {
  if (std::fabs(sweep) < 1e-6f) return;
  std::vector<float> angles;
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (math::kPi / 16))));
  for (int i = 0; i <= steps; ++i)
    angles.push_back(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
  // Corners inside the sweep must be vertices, or the fan would cut them off.
  const Vector2 corners[] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  for (Vector2 k : corners) {
    Vector2 d = k - pivot;
    if (glm::length(d) < 1e-5f) continue;
    float a = std::atan2(d.y, d.x);
    // Bring the corner's angle into the sweep's turn.
    float rel = a - start;
    float turn = 2 * math::kPi;
    rel = std::fmod(rel, turn);
    if (sweep > 0 && rel < 0) rel += turn;
    if (sweep < 0 && rel > 0) rel -= turn;
    if (std::fabs(rel) < std::fabs(sweep)) angles.push_back(start + rel);
  }
  std::sort(angles.begin(), angles.end());
  std::vector<Vector2> rim;
  for (float a : angles) {
    Vector2 d{std::cos(a), std::sin(a)};
    rim.push_back(pivot + d * toBorder(r, pivot, d));
  }
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    out.push_back(vertexAt(r, uv, pivot, c));
    out.push_back(vertexAt(r, uv, rim[i], c));
    out.push_back(vertexAt(r, uv, rim[i + 1], c));
  }
}

}  // namespace

void CanvasPainter::rect(Triangles& out, const ScreenRect& r, const Color& color,
                         const ScreenRect& uv) {
  SpriteVertex a = vertexAt(r, uv, {r.x, r.y}, color);
  SpriteVertex b = vertexAt(r, uv, {r.x + r.width, r.y}, color);
  SpriteVertex c = vertexAt(r, uv, {r.x + r.width, r.y + r.height}, color);
  SpriteVertex d = vertexAt(r, uv, {r.x, r.y + r.height}, color);
  out.insert(out.end(), {a, b, c, a, c, d});
}

void CanvasPainter::filled(Triangles& out, const ScreenRect& r, const Color& color,
                           const FillSettings& fill, const ScreenRect& uv) {
  const float amount = math::clamp01(fill.amount);
  if (amount <= 0) return;
  switch (fill.shape) {
    case FillShape::Horizontal: {
      ScreenRect part = r;
      part.width = r.width * amount;
      if (fill.origin == 1) part.x = r.x + r.width - part.width;
      ScreenRect partUv = uv;
      partUv.width = uv.width * amount;
      if (fill.origin == 1) partUv.x = uv.x + uv.width - partUv.width;
      rect(out, part, color, partUv);
      return;
    }
    case FillShape::Vertical: {
      ScreenRect part = r;
      part.height = r.height * amount;
      if (fill.origin == 1) part.y = r.y + r.height - part.height;
      ScreenRect partUv = uv;
      partUv.height = uv.height * amount;
      if (fill.origin == 1) partUv.y = uv.y + uv.height - partUv.height;
      rect(out, part, color, partUv);
      return;
    }
    default:
      break;
  }
  if (amount >= 1) {
    rect(out, r, color, uv);
    return;
  }
  const float pi = math::kPi;
  const float dir = fill.clockwise ? -1.0f : 1.0f;
  const float l = r.x, b = r.y, rt = r.x + r.width, t = r.y + r.height;
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  int o = ((fill.origin % 4) + 4) % 4;
  if (fill.shape == FillShape::Radial90) {
    // Pivot at the corner; clockwise starts from the corner's vertical edge.
    const Vector2 pivots[] = {{l, b}, {l, t}, {rt, t}, {rt, b}};
    const float startsCw[] = {pi / 2, 0, -pi / 2, pi};   // up, right, down, left
    const float startsCcw[] = {0, -pi / 2, pi, pi / 2};  // right, down, left, up
    pie(out, r, uv, color, pivots[o], fill.clockwise ? startsCw[o] : startsCcw[o],
        dir * amount * pi / 2);
  } else if (fill.shape == FillShape::Radial180) {
    // Pivot at the middle of the side; the sweep starts along that side.
    const Vector2 pivots[] = {{cx, b}, {l, cy}, {cx, t}, {rt, cy}};
    const float startsCw[] = {pi, pi / 2, 0, -pi / 2};
    pie(out, r, uv, color, pivots[o], fill.clockwise ? startsCw[o] : startsCw[o] + pi,
        dir * amount * pi);
  } else {
    // From the centre, starting towards the origin side.
    const float starts[] = {-pi / 2, pi, pi / 2, 0};
    pie(out, r, uv, color, {cx, cy}, starts[o], dir * amount * 2 * pi);
  }
}

void CanvasPainter::text(Triangles& out, const Font& font, std::string_view text,
                         const ScreenRect& r, float size, const Color& color, TextAnchor anchor) {
  const int a = static_cast<int>(anchor);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float blockHeight = font.measureHeight(text, size);
  const float top = r.y + r.height - (r.height - blockHeight) * static_cast<float>(row) / 2.0f;
  // Lines are laid out one by one so each can be aligned on its own.
  size_t lineStart = 0;
  int lineIndex = 0;
  while (lineStart <= text.size()) {
    size_t end = text.find('\n', lineStart);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(lineStart, end - lineStart);
    float w = font.measureWidth(line, size);
    float x = r.x + (r.width - w) * static_cast<float>(column) / 2.0f;
    float lineTop = static_cast<float>(lineIndex) * font.lineHeight() * size / font.pixelHeight();
    for (const GlyphQuad& q : font.layout(line, x, lineTop, size)) {
      // Font layout grows downwards from the line's top; the canvas grows upwards.
      float y0 = top - q.y1, y1 = top - q.y0;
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
    sum += std::fabs(e1.x * e2.y - e1.y * e2.x) / 2;
  }
  return sum;
}

}  // namespace engine
