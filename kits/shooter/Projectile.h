#pragma once
// A projectile that flies (a missile, a grenade): every physics step a ray covers the way it
// went since the last one, and the first thing its settings let it hit takes the damage for the
// distance from its start position. It moves by its Rigidbody when it has one (launched with a
// velocity change), otherwise by `velocity`. It removes itself on a hit or when its life ends.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "kits/shooter/ImpactEffects.h"
#include "kits/shooter/ProjectileRay.h"

namespace engine {
class Rigidbody;
}

namespace shooter {

class Projectile : public engine::Component {
 public:
  // ---- Saved fields. A zero settings.startPosition means "where the projectile starts".
  ProjectileSettings settings;
  HitEffectSettings effects = noTracer();  // its flight shows itself
  engine::Vector3 velocity{0};             // used without a Rigidbody
  float lifeTime = 10.0f;                  // seconds until it removes itself unhit
  bool destroyOnHit = true;

  bool hasHit() const { return hit_; }
  const ProjectileHit& lastHit() const { return lastHit_; }
  engine::Event<const ProjectileHit&> onHit;

  void start() override;
  void fixedUpdate() override;
  void describe(engine::Fields& f) override;

 private:
  static HitEffectSettings noTracer() {
    HitEffectSettings e;
    e.tracer = false;
    return e;
  }
  void trace(const engine::Vector3& to);

  engine::Ref<engine::Rigidbody> body_;
  engine::Vector3 last_{0};
  float age_ = 0;
  bool hit_ = false;
  ProjectileHit lastHit_;
  bool started_ = false;
};

}  // namespace shooter
