/*
 * Runs the same physics scene twice and expects identical results down to the last bit. A third
 * run with a slightly stronger motor must differ, which shows that the hash reacts to the
 * simulation.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

namespace {

// Runs a pile of boxes and a driving car and hashes every body's final placement bit for bit.
uint64_t runAndHash(float motor) {
  // A new engine for each run, so nothing carries over from the one before.
  engine::Engine engine;
  phystest::addGround(0.0f, {400, 1, 400});
  std::vector<engine::Rigidbody*> bodies;
  for (int i = 0; i < 30; ++i) {
    auto* g = phystest::addBox({(i % 5) * 0.9f, 1.0f + i * 1.2f, (i / 5) * 0.3f});
    bodies.push_back(g->getComponent<engine::Rigidbody>());
  }
  phystest::Car car = phystest::addCar({10, 0.8f, 0});
  car.setMotor(motor);
  car.setSteer(10);
  bodies.push_back(car.body);
  phystest::simulate(engine, 4.0f);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    // Hashes the raw bits, so even the smallest rounding difference counts.
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (auto* rb : bodies) {
    const auto p = rb->transform().position();
    const auto q = rb->transform().rotation();
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
  }
  return h;
}

TEST(DeterminismTest, SameRunSameHash) {
  const uint64_t a = runAndHash(300);
  EXPECT_EQ(a, runAndHash(300));
  EXPECT_NE(a, runAndHash(310));
}

}  // namespace
