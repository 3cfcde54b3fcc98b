#pragma once
// Emits and moves point particles. The simulation is plain data and runs without a display, so
// game code may read particle counts and positions in tests.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Particle {
  Vector3 position{0};
  Vector3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color{1, 1, 1, 1};
};

class ParticleSystem : public Component {
 public:
  float emissionRate = 10.0f;  // particles per second while playing
  float startLifetime = 2.0f;
  float startSpeed = 3.0f;
  float startSize = 0.3f;
  Color startColor{1, 1, 1, 1};
  float gravityModifier = 0.0f;  // multiples of 9.81 downwards
  float shapeAngle = 20.0f;      // cone half-angle around the object's forward axis, degrees
  int maxParticles = 1000;
  bool playOnAwake = true;
  bool additive = true;  // drawn with additive blending (fire, sparks) rather than alpha

  void describe(Fields& f) override;
  void awake() override;
  void update() override;

  void play();
  // Stops emitting; live particles finish their lives.
  void stop();
  bool isPlaying() const { return playing_; }
  // Emits `count` particles at once, playing or not.
  void emit(int count);
  void clear() { particles_.clear(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation by `dt` seconds (what update() does with the frame time).
  void simulate(float dt);

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitDebt_ = 0;
};

}  // namespace engine
