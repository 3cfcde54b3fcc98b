/*
 * Turns a drag offset into a stick value and writes it to up to two claimed axes. open() has to
 * come before publish(), which skips an unclaimed axis; the geometry functions are static and
 * touch no state.
 */
#include "kits/ui/JoystickCore.h"

#include <algorithm>
#include <cmath>

namespace ui {

using engine::Vector2;

JoystickCore::Opened JoystickCore::open(engine::Engine& engine, const std::string& horizontalName,
                                        const std::string& verticalName, bool useHorizontal,
                                        bool useVertical) {
  // Earlier claims go first, so reopening with other names or one axis fewer leaves no old claim
  // behind.
  close();
  Opened opened;
  if (useHorizontal) opened.horizontal = horizontal_.claim(engine, horizontalName);
  if (useVertical) opened.vertical = vertical_.claim(engine, verticalName);
  return opened;
}

void JoystickCore::close() {
  horizontal_.release();
  vertical_.release();
}

void JoystickCore::publish(const Vector2& value, bool engaged) {
  if (horizontal_.claimed()) horizontal_.publish(value.x, engaged);
  if (vertical_.claimed()) vertical_.publish(value.y, engaged);
}

Vector2 JoystickCore::clampToRadius(const Vector2& offset, float radius) {
  if (!(radius > 0)) return Vector2{0};
  const float length = glm::length(offset);
  return length > radius ? offset * (radius / length) : offset;
}

Vector2 JoystickCore::applyDeadZone(const Vector2& value, float deadZone) {
  const float length = glm::length(value);
  const float zone = std::clamp(deadZone, 0.0f, 0.99f);
  if (length <= zone || length == 0) return Vector2{0};
  if (zone == 0) return value;
  // With a zone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5. Capping the zone at 0.99 keeps
  // the divisor above zero.
  const float stretched = std::min(1.0f, (length - zone) / (1.0f - zone));
  return value * (stretched / length);
}

Vector2 JoystickCore::valueOf(const Vector2& offset, float radius, float deadZone) {
  if (!(radius > 0)) return Vector2{0};
  return applyDeadZone(clampToRadius(offset, radius) / radius, deadZone);
}

}  // namespace ui
