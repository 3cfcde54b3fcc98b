/*
 * Runs a particle system inside a real engine and checks emission, movement and limits. The
 * fixture's emitter sits at y 10, starts playing by itself and has no spread; tests that need
 * exact particles stop it first, then call emit and simulate by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::ParticleSystem* ps = nullptr;

  void SetUp() override {
    auto* g = engine::GameObject::create("fx");
    g->transform().setPosition({0, 10, 0});
    ps = g->addComponent<engine::ParticleSystem>();
    ps->emissionRate = 20;
    ps->startLifetime = 1.0f;
    ps->startSpeed = 4.0f;
    ps->shapeAngle = 0;
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateWhilePlaying) {
  EXPECT_TRUE(ps->isPlaying());  // playOnAwake
  // 25 steps of 0.02 s at 20 particles per second make 10; the margin of one allows for rounding
  // at a step boundary.
  engine.run(25, 0.02f);         // 0.5 s
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  engine.run(60, 0.02f);  // everything outlives its 1 s life
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitWorksWhenStoppedAndRespectsTheCap) {
  ps->stop();
  ps->maxParticles = 7;
  ps->emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  // Only four more fit under the cap of 7, and the rest are dropped.
  ps->emit(100);
  EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleSystemTest, ParticlesFlyForwardAndFallWithGravity) {
  ps->stop();
  ps->gravityModifier = 1;
  ps->startColor = engine::Color{1, 0.5f, 0, 1};
  ps->startSize = 0.7f;
  ps->emit(1);
  // One step of 0.5 s gives a fall speed of 4.905, then a drop of 4.905 * 0.5 = 2.4525, so y ends
  // near 7.5475.
  ps->simulate(0.5f);
  const engine::Particle& p = ps->particles().at(0);
  EXPECT_NEAR(p.position.z, 2.0f, 1e-4f);                   // along +Z at 4 units/s
  EXPECT_NEAR(p.position.y, 10.0f - 9.81f * 0.25f, 1e-3f);  // v += g dt before moving
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(p.size, 0.7f);
  EXPECT_EQ(p.color, ps->startColor);
}

TEST_F(ParticleSystemTest, ConeKeepsDirectionsWithinItsAngle) {
  ps->stop();
  ps->shapeAngle = 30;
  ps->transform().setEulerAngles({0, 90, 0});  // forward is now +X
  ps->emit(200);
  for (const engine::Particle& p : ps->particles()) {
    engine::Vector3 d = glm::normalize(p.velocity);
    // The x part of a unit vector is the cosine of its angle to +X, so within 30 degrees it is at
    // least about 0.866.
    EXPECT_GE(d.x, std::cos(30 * engine::math::kDeg2Rad) - 1e-4f);
  }
}

TEST_F(ParticleSystemTest, NoTimeNoChange) {
  ps->emit(2);
  auto before = ps->particles()[0].position;
  ps->simulate(0);
  EXPECT_EQ(ps->particles()[0].position, before);
  EXPECT_EQ(ps->particleCount(), 2);
}

}  // namespace
