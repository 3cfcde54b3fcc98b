#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size.

#include "engine/core/Math.h"

namespace engine {

class Fields;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect minMax(const Vector2& mn, const Vector2& mx) {
    return Rect(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y);
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included on the minimum side, excluded on the maximum side, so neighbours that share
  // an edge never both claim a point.
  bool contains(const Vector2& p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  bool operator==(const Rect&) const = default;

  void describe(Fields& f);
};

}  // namespace engine
