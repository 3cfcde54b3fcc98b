// Long flights at the edges of the envelope: whatever the controls and the step length, the
// aeroplane's drag holds it to a terminal speed and nothing diverges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"

namespace game {
namespace {

using engine::Vector3;
using Src = GAircraft::TAxisSource;

bool finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct Manoeuvre {
  const char* name;
  Vector3 euler;  // attitude at the start, degrees
  float throttle, elevator, ailerons, rudder;
  float dt;
};

// The controls are held for the whole flight, as by a pilot who has let go of nothing.
class FlightStability : public ::testing::TestWithParam<Manoeuvre> {};

TEST_P(FlightStability, TwentyMinutesStayFiniteAndBelowTerminalSpeed) {
  const Manoeuvre& m = GetParam();
  engine::EngineOptions options;
  options.fixedDeltaTime = m.dt;
  engine::Engine engine(options);
  FlightKeyState keys;
  FlightInput::setSource(&keys);
  engine::GameObject* plane = FlightTemplates::buildAeroplane({0, 3000, 0});
  GAircraft* a = plane->getComponent<GAircraft>();
  a->globalDebugNodes = false;
  a->inputThrottleSource = a->inputElevatorSource = a->inputAileronsSource = a->inputRudderSource =
      Src::user;
  auto* rb = plane->getComponent<engine::Rigidbody>();
  engine.step(m.dt);
  a->placeAt(plane->transform().position(), m.euler, 60.0f, m.throttle);
  a->inputThrottle_output = m.throttle;
  a->inputElevator_output = m.elevator;
  a->inputAilerons_output = m.ailerons;
  a->inputRudder_output = m.rudder;

  float fastest = 0, fastestSpin = 0;
  const int steps = static_cast<int>(20 * 60 / m.dt);
  for (int i = 0; i < steps; ++i) {
    engine.step(m.dt);
    const Vector3 v = rb->velocity(), p = plane->transform().position();
    ASSERT_TRUE(finite(v) && finite(p) && finite(rb->angularVelocity()))
        << m.name << " diverged after " << i * m.dt << " s";
    fastest = std::max(fastest, glm::length(v));
    fastestSpin = std::max(fastestSpin, glm::length(rb->angularVelocity()));
  }
  // A terminal speed: a vertical dive at full power tops out near 360 units/s (the propeller
  // pushes at any speed).
  EXPECT_LT(fastest, 450) << m.name;
  // The aerodynamic moments never spin the body past its maximum spin by more than a step's
  // worth of the other forces.
  EXPECT_LT(fastestSpin, 2 * rb->maxAngularVelocity()) << m.name;
  FlightInput::setSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Envelope, FlightStability,
    ::testing::Values(
        Manoeuvre{"vertical dive, full throttle", {90, 0, 0}, 1, 0.5f, 0.5f, 0.5f, 0.02f},
        Manoeuvre{"dive pushing the stick", {45, 0, 0}, 1, 0, 0.5f, 0.5f, 0.02f},
        Manoeuvre{"spin", {0, 0, 0}, 0, 1, 1, 1, 0.02f},
        Manoeuvre{"inverted, full throttle", {0, 0, 180}, 1, 0.5f, 0.5f, 0.5f, 0.02f},
        Manoeuvre{"vertical dive, long steps", {90, 0, 0}, 1, 0.5f, 0.5f, 0.5f, 0.1f},
        Manoeuvre{"spin, long steps", {0, 0, 0}, 0, 1, 1, 1, 0.1f},
        Manoeuvre{"inverted, long steps", {0, 0, 180}, 1, 0, 0, 0.5f, 0.1f}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace game
