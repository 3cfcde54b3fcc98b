#pragma once
// A pooled explosion: it shows itself, plays its sound, shrinks from its size to nothing over
// its lifetime while drifting, then hides and goes back to its gun's idle list.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class GSGunAux;

class GSExplosionAux : public engine::Component {
 public:
  bool debugEnabled = false;
  bool alive = false;
  bool isActive = true;
  engine::Ref<GSGunAux> controller;
  engine::Ref<GSExplosionAux> nextSleeped;
  float totalLifeTime = 0;
  float lifeTime = -1;
  engine::Ref<engine::AudioSource> explosionSound;
  bool ownSound = true;
  float size = 1;
  engine::Vector3 speed{0};  // drift
  engine::Vector3 scale{1};

  void describe(engine::Fields& f) override;
  void fixedUpdate() override;

  // Refused (false) while it is alive.
  bool wakeUp(GSGunAux* gun, float lifetime, bool debug);
  void step(float dt);

  bool pooled() const { return pooled_; }

 private:
  friend class GSGunAux;
  bool pooled_ = false;
};

}  // namespace game
