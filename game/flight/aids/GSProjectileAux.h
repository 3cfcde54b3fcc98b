#pragma once
// A pooled projectile of a gun. While alive it flies by itself each physics step: constant
// world and local accelerations, a drag along its axis and one across it, a ray over the
// step's travel for collisions (an impact hands it to the gun's explosion and pool), and its
// lifetime; then it goes back to its gun's idle list.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

namespace game {

class GSGunAux;

class GSProjectileAux : public engine::Component {
 public:
  bool debugEnabled = false;
  bool alive = false;
  bool isActive = true;
  engine::Ref<GSGunAux> controller;
  engine::Ref<GSProjectileAux> nextSleeped;
  float lifeTime = 0;
  engine::Vector3 acceleration{0};
  engine::Vector3 localAcceleration{0};
  float dragParallel = 0;
  float dragPerpendicular = 0;
  engine::Vector3 velocity{0};
  engine::Vector3 velocityProjection{0};
  engine::Vector3 velocityPerpendicular{0};
  // Collision checks by ray along each step's travel.
  bool raycastImprovedCollision = true;
  int raycastImprovedCollisionLayermask = -5;  // all layers but "Ignore Raycast"
  bool raycastImprovedCollisionHitTriggers = false;
  // Turns the projectile to face its velocity after each step, as a finned round would.
  bool raycastImprovedCollisionAlignToVelocity = true;
  float mass = 0.05f;  // for the gun's recoil and shake

  void describe(engine::Fields& f) override;
  void fixedUpdate() override;

  // Brings a pooled or new projectile to life for `gun`.
  void wakeUp(GSGunAux* gun, float lifetime, bool debug);
  // One step of flight; false once it has impacted or expired.
  bool fly(float dt);
  // Ends its life now and hands it back to its gun (or destroys it without one).
  void die();

  // Pool bookkeeping: whether it sits in its gun's idle list.
  bool pooled() const { return pooled_; }

 private:
  friend class GSGunAux;
  bool pooled_ = false;
};

}  // namespace game
