#pragma once
// Vector, quaternion and colour types of the engine and the scalar helpers the game uses.
// Coordinates: +X right, +Y up, +Z forward; Euler angles in degrees, applied Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kDeg2Rad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRad2Deg = 180.0f / 3.14159265358979323846f;
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kEpsilon = 1e-5f;

inline const Vector3 kForward{0, 0, 1};
inline const Vector3 kBack{0, 0, -1};
inline const Vector3 kUp{0, 1, 0};
inline const Vector3 kDown{0, -1, 0};
inline const Vector3 kRight{1, 0, 0};
inline const Vector3 kLeft{-1, 0, 0};
inline const Quaternion kIdentity{1, 0, 0, 0};  // w, x, y, z

inline float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
// 32-bit sums that stop at the ends of the range instead of wrapping, for stored totals (cash,
// counters) that a huge reward must not turn negative.
inline int32_t saturate32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
inline int32_t saturatingAdd(int32_t a, int32_t b) { return saturate32(int64_t{a} + b); }
inline int32_t saturatingSubtract(int32_t a, int32_t b) { return saturate32(int64_t{a} - b); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) {
  return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }  // 0 counts as positive
inline float repeat(float t, float length) {
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Signed shortest difference between two angles in degrees, in (-180, 180].
inline float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return moveTowards(current, current + d, maxDelta);
}
inline float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
inline bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-37f * 8.0f);
}
int roundToInt(float v);  // halves go to the even neighbour, as banker's rounding does
// A critically damped spring that moves `current` toward `target`, arriving in about
// `smoothTime` seconds without overshooting; `velocity` carries the spring's state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// Vectors.
inline float magnitude(const Vector3& v) { return glm::length(v); }
inline float sqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
// On the ground plane: the height dropped (walkers, drivers and their targets).
inline Vector3 flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }
inline float flatDistance(const Vector3& a, const Vector3& b) { return glm::length(flat(a - b)); }
Vector3 normalized(const Vector3& v);  // zero for tiny vectors instead of NaN
Vector2 normalized(const Vector2& v);
inline Vector3 lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * clamp01(t); }
Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDistance);
Vector3 clampMagnitude(const Vector3& v, float maxLength);
Vector3 project(const Vector3& v, const Vector3& onNormal);
Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 reflect(const Vector3& direction, const Vector3& normal);
float angle(const Vector3& from, const Vector3& to);  // unsigned, degrees
float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 scale(const Vector3& a, const Vector3& b);

// Rotations.
Quaternion euler(const Vector3& degrees);  // Z, then X, then Y
inline Quaternion euler(float x, float y, float z) { return euler(Vector3{x, y, z}); }
Vector3 eulerAngles(const Quaternion& q);  // each in [0, 360)
Quaternion angleAxis(float degrees, const Vector3& axis);
Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3{0, 1, 0});
Quaternion fromToRotation(const Vector3& from, const Vector3& to);
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float angle(const Quaternion& a, const Quaternion& b);  // degrees
Quaternion inverse(const Quaternion& q);
inline Vector3 rotate(const Quaternion& q, const Vector3& v) { return q * v; }

Color lerp(const Color& a, const Color& b, float t);

}  // namespace math
}  // namespace engine
