/*
 * Flies one projectile per physics step and reports its end. wakeUp arms it, fixedUpdate calls
 * fly, and fly updates the velocity, casts a ray over the step's travel and only then moves the
 * transform. Timeout goes through die, while an impact is reported directly from fly; either way
 * the controller gun is told, or the game object is destroyed when there is no gun. The alive flag
 * gates all of this, and a projectile found dead in fixedUpdate has its object switched off.
 */
#include "game/flight/aids/GSProjectileAux.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/aids/GSGunAux.h"

namespace game {

using engine::Vector3;

SKYWAY_REGISTER(GSProjectileAux);

void GSProjectileAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("debugEnabled", debugEnabled)("alive", alive)("isActive", isActive)("controller", controller)(
      "nextSleeped", nextSleeped)("lifeTime", lifeTime)("acceleration", acceleration)(
      "localAcceleration", localAcceleration)("dragParallel", dragParallel)(
      "dragPerpendicular", dragPerpendicular)("velocity", velocity)(
      "velocityProjection", velocityProjection)("velocityPerpendicular", velocityPerpendicular)(
      "raycastImprovedCollision", raycastImprovedCollision)(
      "raycastImprovedCollisionLayermask", raycastImprovedCollisionLayermask)(
      "raycastImprovedCollisionHitTriggers", raycastImprovedCollisionHitTriggers)(
      "raycastImprovedCollisionAlignToVelocity", raycastImprovedCollisionAlignToVelocity)(
      "mass", mass);
}

// Sets neither velocity, accelerations nor position: a reused projectile keeps those of its last
// flight unless the caller changes them. Activation comes last, so the state is complete by then.
void GSProjectileAux::wakeUp(GSGunAux* gun, float lifetime, bool debug) {
  controller = gun;
  lifeTime = lifetime;
  debugEnabled = debug;
  alive = true;
  pooled_ = false;
  nextSleeped.reset();
  gameObject().setActive(true);
}

void GSProjectileAux::fixedUpdate() {
  if (!alive) {
    if (gameObject().activeSelf()) gameObject().setActive(false);
    return;
  }
  fly(engine::Time::deltaTime());
}

void GSProjectileAux::die() {
  // Turns away only a projectile that is both dead and in the idle list, so it is not handed in
  // twice. One that is dead but not pooled still goes to the gun.
  if (!alive && pooled_) return;
  alive = false;
  if (GSGunAux* gun = controller.get()) {
    gun->OnProjectileDied(this);
  } else {
    engine::Object::destroy(&gameObject());
  }
}

bool GSProjectileAux::fly(float dt) {
  if (!alive) return false;
  // With 0.05 left and steps of 0.02 it flies two more steps and ends on the third. The negated
  // test below also ends a lifetime that has become NaN.
  lifeTime -= dt;
  // A lifetime of 0 (or one run out) ends now, before the projectile moves.
  if (!(lifeTime > 0)) {
    if (debugEnabled) engine::Log::info("GSProjectileAux: projectile timeout");
    die();
    return false;
  }
  engine::Transform& t = transform();
  const Vector3 forward = t.forward();
  velocity += (acceleration + t.rotation() * localAcceleration) * dt;
  // Both drags decay their part of the velocity exponentially: stable for any step, and a
  // drag never reverses the motion it slows.
  velocityProjection = forward * glm::dot(velocity, forward);
  velocityPerpendicular = velocity - velocityProjection;
  // A drag of 0.5 over 0.02 s keeps exp(-0.01), about 99% of this part. Negative drags count as 0,
  // so they cannot add speed.
  velocityProjection *= std::exp(-std::max(dragParallel, 0.0f) * dt);
  velocityPerpendicular *= std::exp(-std::max(dragPerpendicular, 0.0f) * dt);
  velocity = velocityProjection + velocityPerpendicular;
  // A NaN or infinity in one component makes the sum non-finite; zeroing the velocity here keeps
  // it out of the position.
  if (!std::isfinite(velocity.x + velocity.y + velocity.z)) velocity = Vector3{0};

  const Vector3 from = t.position();
  const Vector3 travel = velocity * dt;
  const float length = glm::length(travel);
  // The ray spans exactly this step's travel, so thin colliders are not skipped: at 800 units/s
  // and 0.02 s that is 16 units. Zero travel gives no direction to cast along.
  if (raycastImprovedCollision && length > 0) {
    const engine::Rigidbody* own = controller ? controller->parentBody.get() : nullptr;
    const auto triggers = raycastImprovedCollisionHitTriggers
                              ? engine::QueryTriggerInteraction::Collide
                              : engine::QueryTriggerInteraction::Ignore;
    const uint32_t mask = static_cast<uint32_t>(raycastImprovedCollisionLayermask);
    engine::RaycastHit hit;
    bool found = engine::Physics::raycast(from, travel, hit, length, mask, triggers);
    // The shooter's own aircraft is not a target.
    if (found && own && hit.rigidbody == own) {
      // The shooter's body may hide something behind it, so the same stretch is queried for all
      // hits. A collider without a rigidbody also differs from own and counts.
      found = false;
      for (const engine::RaycastHit& h :
           engine::Physics::raycastAll(from, travel, length, mask, triggers))
        if (h.rigidbody != own) {
          hit = h;
          found = true;
          break;
        }
    }
    if (found) {
      t.setPosition(hit.point);
      if (debugEnabled) engine::Log::info("GSProjectileAux: impact");
      // Cleared before the gun is called, so the gun already sees a dead projectile.
      alive = false;
      if (GSGunAux* gun = controller.get())
        gun->OnProjectileImpact(this, hit);
      else
        engine::Object::destroy(&gameObject());
      return false;
    }
  }
  t.setPosition(from + travel);
  // The new heading is also the axis along which the next step splits the two drags.
  if (raycastImprovedCollisionAlignToVelocity && length > 0) t.setForward(velocity);
  return true;
}

}  // namespace game
