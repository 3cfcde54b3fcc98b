/*
 * Sweeps a ray per physics step over the stretch just covered, so a fast projectile does not jump
 * past thin colliders. The first position is recorded in start, fixedUpdate works out the new one,
 * and trace looks for a hit between the two, applying damage, effects and event before the object
 * is destroyed.
 */
#include "kits/shooter/Projectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

SKYWAY_REGISTER_AS(shooter::Projectile, "shooter.Projectile");

namespace shooter {

using engine::Vector3;

void Projectile::start() {
  body_ = getComponent<engine::Rigidbody>();
  last_ = transform().position();
  if (settings.startPosition == Vector3{0}) settings.startPosition = last_;
  started_ = true;
}

void Projectile::trace(const Vector3& to) {
  ProjectileHit hit;
  if (ProjectileRay::findHit(settings, last_, to, hit, body_.get())) {
    hit_ = true;
    lastHit_ = hit;
    const engine::Ref<Projectile> self(this);
    ProjectileRay::applyHit(settings, hit);
    ImpactEffects::spawn(effects, settings.startPosition, hit.point, hit.normal, true);
    // Damage and hit handlers run before this and may remove the projectile, hence the test of
    // self.
    if (self) onHit.raise(hit);
    if (self && destroyOnHit) {
      engine::Object::destroy(&gameObject());
      setEnabled(false);
    }
    return;
  }
  last_ = to;
}

void Projectile::fixedUpdate() {
  if (!started_ || (hit_ && destroyOnHit)) return;
  const float h = engine::Time::deltaTime();
  // The body moved during the last physics step; a body-less projectile moves now.
  Vector3 now = transform().position();
  if (!body_) {
    now += velocity * h;
    transform().setPosition(now);
  }
  trace(now);
  age_ += h;
  // When trace has already destroyed the object for a hit, the end of its life must not do so
  // again.
  if (age_ >= lifeTime && !(hit_ && destroyOnHit)) {
    engine::Object::destroy(&gameObject());
    setEnabled(false);
  }
}

void Projectile::describe(engine::Fields& f) {
  f("settings", settings)("effects", effects)("velocity", velocity)("lifeTime", lifeTime)(
      "destroyOnHit", destroyOnHit);
}

}  // namespace shooter
