/*
 * Computes signed angles in degrees from vectors and coordinate pairs, giving 0 where no direction
 * is defined.
 */
#include "game/flight/aids/FlightAidMath.h"

namespace game::aids {

float angleBetween(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& n) {
  const engine::Vector3 c = glm::cross(a, b);
  const float m = engine::math::clamp(glm::length(c), -1.0f, 1.0f);
  // asin folds obtuse angles back: unit vectors 120 degrees apart give 60.
  const float deg = std::asin(m) * engine::math::kRad2Deg;
  if (!std::isfinite(deg)) return 0;
  return glm::dot(c, n) <= 0 ? -deg : deg;
}

float angle2D(float x, float y) {
  if (x > 0) return std::atan(y / x) * engine::math::kRad2Deg;
  // Results here run from 90 to 270, not to -180: (-1, -1) gives 225.
  if (x < 0) return std::atan(y / x) * engine::math::kRad2Deg + 180;
  if (y > 0) return 90;
  if (y < 0) return -90;
  return 0;
}

float flightPathPitch(const engine::Vector3& v) {
  const engine::Vector3 h{v.x, 0, v.z};
  if (glm::dot(h, h) < 1e-12f) return 0;
  const float a = engine::math::angle(h, v);
  return v.y > 0 ? -a : a;
}

}  // namespace game::aids
