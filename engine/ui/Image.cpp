#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

SKYWAY_REGISTER(Image).base<Graphic>();

void Image::describe(Fields& f) {
  Graphic::describe(f);
  f("sprite", sprite)("overrideSprite", overrideSprite)("type", type)("fillMethod", fillMethod)(
      "fillOrigin", fillOrigin)("fillAmount", fillAmount)("fillClockwise", fillClockwise)(
      "preserveAspect", preserveAspect);
}

namespace {

// Where a ray from `c` (inside the unit square) at `degrees` leaves the square.
Vector2 exitPoint(const Vector2& c, float degrees) {
  const float a = degrees * math::kDeg2Rad;
  const Vector2 d{std::cos(a), std::sin(a)};
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  Vector2 p = c + d * t;
  return glm::clamp(p, Vector2{0}, Vector2{1});
}

float angleTo(const Vector2& c, const Vector2& p) {
  return std::atan2(p.y - c.y, p.x - c.x) * math::kRad2Deg;
}

}  // namespace

std::vector<Vector2> Image::fillPolygon() const {
  const std::vector<Vector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  if (type != ImageType::Filled) return square;
  const float amount = math::clamp01(fillAmount);
  if (amount <= 0) return {};
  const int origin = std::clamp(fillOrigin, 0, 3);

  if (fillMethod == FillMethod::Horizontal) {
    const bool right = origin % 2 == 1;
    const float a = right ? 1 - amount : 0, b = right ? 1 : amount;
    return {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
  }
  if (fillMethod == FillMethod::Vertical) {
    const bool top = origin % 2 == 1;
    const float a = top ? 1 - amount : 0, b = top ? 1 : amount;
    return {{0, a}, {1, a}, {1, b}, {0, b}};
  }

  // Radial fills: a sector around a centre, swept from a start direction. `low` is the
  // counter-clockwise-most edge of the covered range; clockwise fills start at the other end.
  Vector2 centre;
  float low = 0, range = 360;
  if (fillMethod == FillMethod::Radial90) {
    static const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const float lows[4] = {0, -90, 180, 90};
    centre = centres[origin];
    low = lows[origin];
    range = 90;
  } else if (fillMethod == FillMethod::Radial180) {
    static const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float lows[4] = {0, -90, 180, 90};
    centre = centres[origin];
    low = lows[origin];
    range = 180;
  } else {
    static const float starts[4] = {-90, 0, 90, 180};
    centre = {0.5f, 0.5f};
    low = starts[origin] - (fillClockwise ? 360.0f : 0.0f);
    range = 360;
  }
  if (amount >= 1 && range == 360) return square;
  const float sweep = range * amount;
  float from, to;  // counter-clockwise order
  if (fillClockwise) {
    to = low + range;
    from = to - sweep;
  } else {
    from = low;
    to = low + sweep;
  }

  std::vector<Vector2> poly;
  poly.push_back(centre);
  poly.push_back(exitPoint(centre, from));
  // Corners strictly inside the swept range, in counter-clockwise order.
  std::vector<std::pair<float, Vector2>> corners;
  for (const Vector2& corner : square) {
    if (corner == centre) continue;
    float a = angleTo(centre, corner);
    while (a <= from) a += 360;
    while (a > from + 360) a -= 360;
    if (a < to - 1e-4f) corners.emplace_back(a, corner);
  }
  std::sort(corners.begin(), corners.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [a, corner] : corners) poly.push_back(corner);
  poly.push_back(exitPoint(centre, to));
  // Drop repeated points (a sector edge that runs through a corner or along a side).
  std::vector<Vector2> out;
  for (const Vector2& p : poly)
    if (out.empty() || glm::length(out.back() - p) > 1e-5f) out.push_back(p);
  if (out.size() > 1 && glm::length(out.front() - out.back()) <= 1e-5f) out.pop_back();
  return out;
}

}  // namespace engine
