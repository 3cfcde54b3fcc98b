/*
 * Implements the vector, quaternion and colour operations that are not inline in the header, on
 * top of GLM. Angles enter and leave in degrees and are converted to radians around the
 * trigonometric calls. Degenerate input, such as a vector too short to have a direction, mostly
 * yields zero or the identity rotation instead of NaN.
 */
#include "engine/core/Math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace engine::math {

// Follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The lower bound keeps the division below finite when the smooth time is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // The result has passed the target when it lies above it after starting below, or no longer
  // above it after starting at or above; both cases snap to the target and stop.
  if ((target - current > 0) == (out > target)) {  // never past the target
    out = target;
    velocity = 0;
  }
  return out;
}

Vector3 normalized(const Vector3& v) {
  float m = glm::length(v);
  return m > kEpsilon ? v / m : Vector3{0};
}

Vector2 normalized(const Vector2& v) {
  float m = glm::length(v);
  return m > kEpsilon ? v / m : Vector2{0};
}

Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  Vector3 d = target - current;
  float m = glm::length(d);
  // The zero test matters when maxDistance is negative, as the division below would otherwise be
  // by zero.
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}

Vector3 clampMagnitude(const Vector3& v, float maxLength) {
  float m2 = glm::dot(v, v);
  // Comparing squares saves the root for vectors that are short enough. (3, 4, 0) limited to 2 has
  // 25 > 4 and becomes (1.2, 1.6, 0).
  if (m2 > maxLength * maxLength) return v / std::sqrt(m2) * maxLength;
  return v;
}

Vector3 project(const Vector3& v, const Vector3& onNormal) {
  float d = glm::dot(onNormal, onNormal);
  if (d < 1e-12f) return Vector3{0};
  // Dividing by the squared length means onNormal need not be a unit vector.
  return onNormal * glm::dot(v, onNormal) / d;
}

Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - project(v, planeNormal);
}

Vector3 reflect(const Vector3& direction, const Vector3& normal) {
  // The normal must have unit length: (1, -1, 0) against (0, 1, 0) gives (1, 1, 0).
  return -2.0f * glm::dot(normal, direction) * normal + direction;
}

float angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  float c = clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = angle(from, to);
  Vector3 c = glm::cross(from, to);
  // Forward to right about up gives +90, the reverse -90.
  return glm::dot(axis, c) < 0 ? -a : a;
}

Vector3 scale(const Vector3& a, const Vector3& b) { return a * b; }

Quaternion euler(const Vector3& d) {
  Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vector3{1, 0, 0});
  Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vector3{0, 1, 0});
  Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vector3{0, 0, 1});
  // The rightmost factor acts first, hence Z, X, Y.
  return qy * qx * qz;
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 rounds to exactly 360, which must become 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vector3 eulerAngles(const Quaternion& qIn) {
  // Inverse of euler(): R = Ry * Rx * Rz, so m[2][1] (row 1, column 2) = -sin(x).
  Quaternion q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  float sx = -m[2][1];
  sx = clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Beyond about 89.2 degrees of pitch both arguments of each atan2 here approach zero, so y and z
  // can't be told apart reliably.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the remaining turn into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return Vector3{wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quaternion angleAxis(float degrees, const Vector3& axis) {
  Vector3 n = normalized(axis);
  if (n == Vector3{0}) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion lookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = normalized(forward);
  if (f == Vector3{0}) return kIdentity;
  Vector3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Up parallel to forward: pick any perpendicular right.
    r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}, f);
  }
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quaternion fromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = normalized(from), b = normalized(to);
  if (a == Vector3{0} || b == Vector3{0}) return kIdentity;
  return glm::rotation(a, b);
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

Quaternion lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way.
  Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(Quaternion{a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t,
                                   a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t});
}

float angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // Angles below roughly 0.16 degrees read as exactly 0, which rotateTowards tests before dividing
  // by the angle.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float a = angle(from, to);
  if (a == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, the fraction is 1/3.
  return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / a)));
}

Quaternion inverse(const Quaternion& q) { return glm::inverse(q); }

Color lerp(const Color& a, const Color& b, float t) {
  t = clamp01(t);
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
               a.a + (b.a - a.a) * t};
}

}  // namespace engine::math
