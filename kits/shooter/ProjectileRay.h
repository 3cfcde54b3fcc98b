#pragma once
// What a shot is and what it does when it lands: damage between a maximum and a minimum that
// falls off with the distance from where it started, tags it passes through, the layers it can
// hit, who fired it and who the damage is reported from. A ray from one point to the next finds
// the first collider that counts; the hit lowers the health it finds there, runs the game's hit
// handlers and shows the hit. Shots fired by weapons are instant rays; flying projectiles run
// one ray per physics step over the way they flew.

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/ImpactEffects.h"
#include "kits/shooter/ShooterHooks.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace shooter {

struct ProjectileSettings {
  engine::Ref<engine::GameObject> shooter;       // its own colliders are never hit
  engine::Ref<engine::GameObject> damageSender;  // reported with the damage; the shooter if none
  std::vector<std::string> ignoreTags;           // colliders with these tags are passed through
  int hitLayer = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  engine::Vector3 startPosition{0};  // distances for the fall-off are measured from here
  float minDamage = 10.0f;
  float maxDamage = 20.0f;
  float dropOffStart = 20.0f;  // full damage up to here
  float dropOffEnd = 50.0f;    // minimum damage from here on

  // maxDamage within dropOffStart, minDamage beyond dropOffEnd, linear between.
  float damageAt(float distance) const;
  bool ignoresTag(const std::string& tag) const;

  void describe(engine::Fields& f) {
    f("shooter", shooter)("damageSender", damageSender)("ignoreTags", ignoreTags)(
        "hitLayer", hitLayer)("startPosition", startPosition)("minDamage", minDamage)(
        "maxDamage", maxDamage)("dropOffStart", dropOffStart)("dropOffEnd", dropOffEnd);
  }
};

class ProjectileRay {
 public:
  // The first collider between `from` and `to` that the settings let the shot hit, skipping
  // triggers, ignored tags and the shooter (and `self`, a flying projectile's own body).
  static bool findHit(const ProjectileSettings& s, const engine::Vector3& from,
                      const engine::Vector3& to, ProjectileHit& hit,
                      const engine::Rigidbody* self = nullptr);
  // Damage to the health on the hit object (or its parents), then the hit handlers.
  static void applyHit(const ProjectileSettings& s, const ProjectileHit& hit);
  // findHit, applyHit and the effects in one: what a weapon's shot does. Returns whether
  // something was hit; `out` (optional) receives the hit.
  static bool fire(const ProjectileSettings& s, const engine::Vector3& from,
                   const engine::Vector3& to, const HitEffectSettings* effects = nullptr,
                   ProjectileHit* out = nullptr);
};

}  // namespace shooter
