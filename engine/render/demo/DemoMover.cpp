/*
 * Adds frame time to an angle and derives both position and spin from it, so speed does not depend
 * on the frame rate.
 */
#include "engine/render/demo/DemoMover.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(DemoMover);

void DemoMover::describe(Fields& f) {
  f("centre", centre)("radius", radius)("degreesPerSecond", degreesPerSecond);
}

void DemoMover::update() {
  angle_ += degreesPerSecond * Time::deltaTime();
  float a = angle_ * math::kDeg2Rad;
  // Height swings twice per lap: at 45 degrees the doubled angle is 90, so the object is 0.5 above
  // its centre.
  transform().setPosition(
      centre + Vector3{std::sin(a) * radius, 0.5f * std::sin(a * 2), std::cos(a) * radius});
  transform().setRotation(math::euler(0, angle_ * 2, 0));
}

}  // namespace engine
