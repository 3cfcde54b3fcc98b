#pragma once
// Small angle and filter rules the flight aids share. Every one of them stays finite for
// zero-length vectors and never lets a non-finite value into a filter.

#include <cmath>

#include "engine/core/Math.h"

namespace game::aids {

// An Euler angle in 0..360 read as -180..180 the way the laws want it.
inline float reduce180(float degrees) {
  return degrees > 180 ? degrees - 360 : degrees;
}

// value * (1 - c) + c * target; a non-finite result keeps the old value.
inline float filter(float raw, float filtered, float c) {
  const float v = c * raw + (1 - c) * filtered;
  return std::isfinite(v) ? v : filtered;
}

inline float finiteOr(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

// asin(|a x b|) in degrees, negative when (a x b) . n <= 0; so never above 90 in size. The
// argument is clamped, so nearly parallel unit vectors cannot step outside asin's domain.
float angleBetween(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& n);

// atan(y / x) in degrees with the half-plane of x, +-90 on the vertical axis; 0 for (0, 0).
float angle2D(float x, float y);

// The angle between the horizontal part of `v` and `v`: negative when `v` climbs. 0 for a
// vertical or zero `v`.
float flightPathPitch(const engine::Vector3& v);

}  // namespace game::aids
