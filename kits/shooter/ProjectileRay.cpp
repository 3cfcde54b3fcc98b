/*
 * Resolves a shot between two points into damage. Repeated raycasts in findHit walk along the
 * segment until a collider counts and fill a ProjectileHit; applyHit gives that to a Health and
 * then to the game's handlers; fire chains both and adds the effects. The class keeps no state
 * between calls, so the shot's rules all come in through ProjectileSettings.
 */
#include "kits/shooter/ProjectileRay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kits/shooter/Health.h"

namespace shooter {

namespace math = engine::math;
using engine::Vector3;

namespace {
// Ignored colliders are stepped over by casting again just past them; a shot through a crowd
// of ignored things gives up after this many.
constexpr int kMaxPassThrough = 16;
// How far beyond a skipped hit the next cast starts, so that it does not find the same surface
// again.
constexpr float kPastHit = 1e-3f;

// Covers the root and everything below it; a null root contains nothing.
bool inside(const engine::Collider& c, const engine::GameObject* root) {
  return root && (&c.gameObject() == root || c.transform().isChildOf(root->transform()));
}
}  // namespace

float ProjectileSettings::damageAt(float distance) const {
  // An empty or reversed fall-off band becomes a plain step at dropOffStart, which also keeps the
  // division below from a zero divisor.
  if (dropOffEnd <= dropOffStart) return distance <= dropOffStart ? maxDamage : minDamage;
  // With the default settings, 35 units give t = (35 - 20) / (50 - 20) = 0.5 and a damage of 20 +
  // (10 - 20) * 0.5 = 15.
  const float t = math::clamp01((distance - dropOffStart) / (dropOffEnd - dropOffStart));
  return maxDamage + (minDamage - maxDamage) * t;
}

bool ProjectileSettings::ignoresTag(const std::string& tag) const {
  return std::find(ignoreTags.begin(), ignoreTags.end(), tag) != ignoreTags.end();
}

bool ProjectileRay::findHit(const ProjectileSettings& s, const Vector3& from, const Vector3& to,
                            ProjectileHit& hit, const engine::Rigidbody* self) {
  engine::PhysicsWorld* world = engine::PhysicsWorld::current();
  if (!world) return false;
  const float length = glm::length(to - from);
  // Without movement there is no direction to cast in, and the division below would be by zero.
  if (length <= 0) return false;
  const Vector3 dir = (to - from) / length;
  const engine::GameObject* shooter = s.shooter.get();
  const engine::Rigidbody* shooterBody =
      shooter ? shooter->getComponent<engine::Rigidbody>() : nullptr;
  Vector3 origin = from;
  float travelled = 0;
  for (int i = 0; i < kMaxPassThrough && travelled < length; ++i) {
    engine::RaycastHit rh;
    // The shooter's own body is skipped inside the cast; a flying projectile's own body is
    // stepped over below.
    if (!world->raycast(origin, dir, length - travelled, static_cast<uint32_t>(s.hitLayer),
                        engine::QueryTriggerInteraction::Ignore, &rh, shooterBody))
      return false;
    const engine::Collider& c = *rh.collider;
    const bool skip = (self && c.attachedRigidbody() == self) || inside(c, shooter) ||
                      s.ignoresTag(c.gameObject().tag());
    if (!skip) {
      hit.collider = rh.collider;
      hit.object = &rh.collider->gameObject();
      hit.point = rh.point;
      hit.normal = rh.normal;
      hit.direction = dir;
      // Measured from startPosition and not from this ray's origin, so a flying projectile's
      // fall-off counts its distance from the launch, not just the last step.
      hit.distance = glm::length(rh.point - s.startPosition);
      hit.damage = s.damageAt(hit.distance);
      engine::GameObject* sender = s.damageSender.get();
      hit.sender = sender ? sender : s.shooter.get();
      return true;
    }
    // With a length of 10 and an ignored collider at 4, the next cast starts at 4.001 and may
    // reach 5.999 further, so skipping never extends the range.
    travelled += rh.distance + kPastHit;
    origin = from + dir * travelled;
  }
  return false;
}

void ProjectileRay::applyHit(const ProjectileSettings& /*s*/, const ProjectileHit& hit) {
  if (!hit.object) return;
  const engine::Ref<engine::GameObject> object(hit.object);
  if (Health* health = hit.object->getComponentInParent<Health>()) {
    Damage d;
    d.amount = hit.damage;
    d.sender = hit.sender;
    d.hitPoint = hit.point;
    d.direction = hit.direction;
    d.kind = "bullet";
    health->takeDamage(d);
  }
  // Destruction is deferred, so the object is still there for the game's handlers.
  if (object) ShooterHooks::current().dispatchHit(hit);
}

bool ProjectileRay::fire(const ProjectileSettings& s, const Vector3& from, const Vector3& to,
                         const HitEffectSettings* effects, ProjectileHit* out) {
  ProjectileHit hit;
  const bool found = findHit(s, from, to, hit);
  if (found) applyHit(s, hit);
  // A miss still shows its effects, drawn to the end of the ray; the normal is then zero because
  // findHit fills the hit only on success.
  if (effects) ImpactEffects::spawn(*effects, from, found ? hit.point : to, hit.normal, found);
  if (out) *out = hit;
  return found;
}

}  // namespace shooter
