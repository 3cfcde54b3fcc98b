/*
 * Moves particles with simple Euler steps and emits new ones at a steady rate while playing.
 * update() passes the frame time to simulate(), which ages, moves and removes particles before
 * calling emit() for the new ones.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(ParticleSystem)
    .method("Play", &ParticleSystem::play)
    .method("Stop", &ParticleSystem::stop);

void ParticleSystem::describe(Fields& f) {
  f("emissionRate", emissionRate)("startLifetime", startLifetime)("startSpeed", startSpeed)(
      "startSize", startSize)("startColor", startColor)("gravityModifier", gravityModifier)(
      "shapeAngle", shapeAngle)("maxParticles", maxParticles)("playOnAwake", playOnAwake)(
      "additive", additive);
}

void ParticleSystem::awake() {
  if (playOnAwake) play();
}

void ParticleSystem::update() {
  simulate(Time::deltaTime());
}

void ParticleSystem::play() {
  playing_ = true;
}

void ParticleSystem::stop() {
  playing_ = false;
  // Drops the unpaid fraction, so a later play() starts counting from zero.
  emitDebt_ = 0;
}

void ParticleSystem::emit(int count) {
  Random& rng = Random::current();
  const Transform& t = transform();
  const Vector3 origin = t.position();
  const Quaternion rot = t.rotation();
  const float maxAngle = std::clamp(shapeAngle, 0.0f, 180.0f) * math::kDeg2Rad;
  // At the cap the remaining requests are dropped, not queued.
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
    // Uniform over the spherical cap around +Z.
    float cosA = 1.0f - rng.value() * (1.0f - std::cos(maxAngle));
    // Rounding can push the difference just below zero, where the root would give NaN.
    float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    float phi = rng.value() * 2.0f * math::kPi;
    Vector3 dir{sinA * std::cos(phi), sinA * std::sin(phi), cosA};
    Particle p;
    p.position = origin;
    p.velocity = rot * dir * startSpeed;
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  const Vector3 gravity{0, -9.81f * gravityModifier, 0};
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Removal comes before emission, so expired particles free room under maxParticles and new ones
  // start at age 0.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_ && emissionRate > 0) {
    // Fractions carry over between frames: at rate 10 and dt 0.25 the debt is 2.5, so 2 are
    // emitted and 0.5 stays; the next step emits 3.
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    emit(n);
  }
}

}  // namespace engine
