/*
 * Works through each physics step in a fixed order: halo timer, crash check, aim, joints, trigger.
 * aim() turns the pointer into a wanted yaw and pitch, and turnJoints() moves the pivots toward
 * them at a limited speed. projectileShot() begins a shot with halo and sound, while
 * projectileLaunch() sends out the projectile, either at once or when the halo time ends. Idle
 * projectiles and explosions wait in two linked lists headed here and chained through nextSleeped,
 * with pooled_ marking the ones put back.
 */
#include "game/flight/aids/GSGunAux.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/flight/FlightInput.h"
#include "game/flight/GWindBasic.h"
#include "game/flight/aids/FlightAidMath.h"
#include "game/flight/aids/GSExplosionAux.h"
#include "game/flight/aids/GSProjectileAux.h"

namespace game {

using engine::Vector3;
using Src = gaircraft::TAxisSource;

SKYWAY_REGISTER(GSGunAux)
    .method("projectileShot", &GSGunAux::projectileShot)
    .method("projectileLaunch", &GSGunAux::projectileLaunch);

void GSGunAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("debugEnabled", debugEnabled)("parent", parent)("parentBody", parentBody)(
      "inputShotSource", inputShotSource)("inputShotKey", inputShotKey)(
      "inputShotSourceAxis", inputShotSourceAxis)("inputShotRate", inputShotRate)(
      "inputShotRate_value", inputShotRate_value)("dualGunCouple", dualGunCouple)(
      "shotSound", shotSound)("ownSound", ownSound)("raycastEnabled", raycastEnabled)(
      "raycastMinDistance", raycastMinDistance)("raycastLayermask", raycastLayermask)(
      "gunBarrel", gunBarrel)("gunVibration", gunVibration)("gunHalo", gunHalo)(
      "gunHaloLifetime", gunHaloLifetime)("shotAfterGunHalo", shotAfterGunHalo)(
      "gunHaloRemainingLifetime", gunHaloRemainingLifetime)("gunHaloEnabled", gunHaloEnabled)(
      "gunYawPivot", gunYawPivot)("gunYawPivotMin", gunYawPivotMin)(
      "gunYawPivotMax", gunYawPivotMax)("gunYawPivotVelocity", gunYawPivotVelocity)(
      "gunPitchPivot", gunPitchPivot)("gunPitchPivotMin", gunPitchPivotMin)(
      "gunPitchPivotMax", gunPitchPivotMax)("gunPitchPivotVelocity", gunPitchPivotVelocity)(
      "gunYawPivotOffset", gunYawPivotOffset)("gunPitchPivotOffset", gunPitchPivotOffset)(
      "applyYaw", applyYaw)("currentYaw", currentYaw)("applyPitch", applyPitch)(
      "currentPitch", currentPitch)("targetPosition", targetPosition)(
      "targetDirection", targetDirection)("targetForwardRight", targetForwardRight)(
      "targetRight", targetRight)("aircraftRotation", aircraftRotation)("gunRotation", gunRotation)(
      "tmpGunRotation", tmpGunRotation)("tmpGunRotationEulerAngles", tmpGunRotationEulerAngles)(
      "projectileClass", projectileClass)("projectileBornAtDistance", projectileBornAtDistance)(
      "projectileLifetime", projectileLifetime)("projectileInitialSpeed", projectileInitialSpeed)(
      "projectileAcceleration", projectileAcceleration)("projectileLocalAcceleration",
                                                        projectileLocalAcceleration)(
      "projectileParallelDrag", projectileParallelDrag)("projectilePerpendicularDrag",
                                                        projectilePerpendicularDrag)(
      "firstSleepedProjectile", firstSleepedProjectile)("explosionClass", explosionClass)(
      "explosionLifetime", explosionLifetime)("explosionSize", explosionSize)(
      "explosionForce", explosionForce)("explosionSpeed", explosionSpeed)(
      "firstSleepedExplosion", firstSleepedExplosion)("startedOk", startedOk);
}

// Falls back to the gun's own object, so callers get a usable transform with no barrel set.
engine::GameObject& GSGunAux::muzzle() const {
  engine::GameObject* b = gunBarrel.get();
  return b ? *b : gameObject();
}

void GSGunAux::start() {
  if (!gunBarrel) gunBarrel = &gameObject();
  if (ownSound && !shotSound) shotSound = getComponent<engine::AudioSource>();
  engine::GameObject* g = &gameObject();
  // Climbs from the gun itself through its parents, at most 99 objects. The nearest aircraft and
  // the nearest body win, each found separately, and references already set are kept.
  for (int level = 0; g && level < 99; ++level, g = g->parentObject()) {
    if (!parent)
      if (GAircraft* a = g->getComponent<GAircraft>()) parent = a;
    if (!parentBody)
      if (engine::Rigidbody* rb = g->getComponent<engine::Rigidbody>()) parentBody = rb;
  }
  if (engine::GameObject* h = gunHalo.get()) h->setActive(false);
  // fixedUpdate() does nothing until this is set, so no shot can happen before the references
  // above are looked up.
  startedOk = true;
}

// The inverted sources count the button as held while it is up. The mixed ones accept either the
// key or the button, so inv_mix fires with the key down or the button up. The _exp variants act
// like their plain forms here, and an unlisted source never fires.
bool GSGunAux::triggerHeld() const {
  const bool key = inputShotKey != GKey::None && FlightInput::keyHeld(inputShotKey);
  const bool button = engine::Input::getButton(inputShotSourceAxis);
  switch (inputShotSource) {
    case Src::keys:
    case Src::keys_exp:
      return key;
    case Src::axis:
    case Src::axis_exp:
      return button;
    case Src::inv_axis:
    case Src::inv_axis_exp:
      return !button;
    case Src::mix:
    case Src::mix_exp:
      return key || button;
    case Src::inv_mix:
    case Src::inv_mix_exp:
      return key || !button;
    default:
      return false;
  }
}

engine::Camera* GSGunAux::mainCamera() {
  // The camera found last step stays the main one while it is on and tagged: looking it up
  // again walks every object's tag, every step, for every gun.
  engine::Camera* c = mainCamera_.get();
  if (!c || !c->isActiveAndEnabled() || c->gameObject().tag() != engine::Camera::kMainCameraTag)
    mainCamera_ = c = engine::Camera::main(gameObject().engine());
  return c;
}

// Finds the target point and direction, then splits the direction into a yaw and a pitch relative
// to the gun's own transform. Only the wanted angles are set here; the joints move in
// turnJoints().
void GSGunAux::aim() {
  engine::GameObject& m = muzzle();
  const Vector3 from = m.transform().position();
  engine::Camera* cam = mainCamera();
  if (!cam) {
    if (!loggedNoCamera_) engine::Log::warning("GSGunAux: no main camera, the gun aims ahead");
    loggedNoCamera_ = true;
    targetDirection = m.transform().forward();
    targetPosition = from + targetDirection * 1000.0f;
  } else {
    loggedNoCamera_ = false;
    // The first touch takes precedence over the mouse whenever there is one.
    const engine::Vector2 pointer = engine::Input::touchCount() > 0
                                        ? engine::Input::getTouch(0).position
                                        : engine::Input::mousePosition();
    const engine::Ray ray = cam->screenPointToRay(pointer);
    engine::RaycastHit hit;
    // A hit closer than raycastMinDistance is treated as no hit. The gun then aims parallel to the
    // pointer ray, with a target point 1000 units from the muzzle.
    if (raycastEnabled &&
        engine::Physics::raycast(ray, hit, engine::Physics::kInfinity,
                                 static_cast<uint32_t>(raycastLayermask)) &&
        hit.distance >= raycastMinDistance) {
      targetPosition = hit.point;
      // The direction runs from the muzzle, not from the camera, so the line of fire meets the
      // point under the pointer.
      targetDirection = engine::math::normalized(hit.point - from);
    } else {
      targetDirection = ray.direction;
      targetPosition = from + ray.direction * 1000.0f;
    }
  }
  const engine::Transform& t = transform();
  const Vector3 up = t.up();
  // Taking away the part along up leaves the direction within the gun's yaw plane. Yaw is measured
  // to this flattened vector, and pitch from it to the full direction around targetRight, so the
  // two angles can drive separate joints.
  targetForwardRight =
      engine::math::normalized(targetDirection - glm::dot(targetDirection, up) * up);
  targetRight = glm::cross(up, targetForwardRight);
  applyYaw = aids::angleBetween(t.forward(), targetForwardRight, up);
  applyPitch = aids::angleBetween(targetForwardRight, targetDirection, targetRight);
}

// Moves each angle by a fixed step toward its goal, then holds it within its limits. At 50 degrees
// per second and a step of 0.02 s that is 1 degree at a time. Angles are compared as plain
// numbers, so a joint at 170 that wants -170 goes back through 0 instead of across 180.
void GSGunAux::turnJoints(float dt) {
  auto turn = [dt](float current, float wanted, float velocity, float lo, float hi) {
    const float stepSize = velocity * dt;
    if (current < wanted)
      current += stepSize;
    else if (current > wanted)
      current -= stepSize;
    return engine::math::clamp(current, lo, hi);
  };
  currentYaw = turn(currentYaw, applyYaw, gunYawPivotVelocity, gunYawPivotMin, gunYawPivotMax);
  currentPitch =
      turn(currentPitch, applyPitch, gunPitchPivotVelocity, gunPitchPivotMin, gunPitchPivotMax);
  // Each pivot turns about one local axis and has its other two angles set to 0. A missing pivot
  // is skipped, while its current angle still advances.
  if (engine::GameObject* y = gunYawPivot.get())
    y->transform().setLocalEulerAngles({0, currentYaw, 0});
  if (engine::GameObject* p = gunPitchPivot.get())
    p->transform().setLocalEulerAngles({currentPitch, 0, 0});
}

void GSGunAux::fixedUpdate() {
  if (!startedOk) return;
  const float dt = engine::Time::deltaTime();
  // A negative value means no halo is running. The timer drops below 0 once per run, so a delayed
  // shot launches once.
  if (gunHaloRemainingLifetime >= 0) {
    gunHaloRemainingLifetime -= dt;
    if (gunHaloRemainingLifetime < 0) {
      if (gunHaloEnabled)
        if (engine::GameObject* h = gunHalo.get()) h->setActive(false);
      gunHaloEnabled = false;
      if (shotAfterGunHalo) projectileLaunch();
    }
  }
  // The crash check comes after the halo timer, so a halo lit before the crash still goes out and
  // a delayed launch still happens, but aiming and new shots stop.
  if (GAircraft* a = parent.get(); a && a->isCrashed) return;
  aim();
  turnJoints(dt);
  // A rate of 0 (or less) never fires rather than dividing by it.
  if (inputShotRate > 0 && triggerHeld() && inputShotRate_value <= 0) {
    // Adding the period instead of assigning it carries over the small overshoot. At 4 shots a
    // second with -0.01 left, the next wait is 0.24 and the average rate holds. The countdown
    // below stops at or under 0, so idle time does not build up extra shots.
    inputShotRate_value += 1 / inputShotRate;
    // Makes the partner wait at least half of its own period, so two guns on one trigger take
    // turns. At 4 shots a second that is 0.125 s; a longer wait already running is left alone.
    if (GSGunAux* other = dualGunCouple.get(); other && other->inputShotRate > 0)
      other->inputShotRate_value =
          std::max(other->inputShotRate_value, 0.5f / other->inputShotRate);
    projectileShot();
  }
  if (inputShotRate_value > 0) inputShotRate_value -= dt;
}

// Starts a shot without checking the rate, which fixedUpdate() has done for the trigger. With a
// halo and shotAfterGunHalo set, the launch is left to the halo timer; otherwise it happens here.
// A shot during a running halo restarts the timer, so gunHaloLifetime has to be shorter than the
// shot period for each shot to get its own launch.
void GSGunAux::projectileShot() {
  if (debugEnabled) engine::Log::info("GSGunAux: shot performed");
  gunHaloEnabled = true;
  engine::GameObject* h = gunHalo.get();
  if (h) {
    h->setActive(true);
    gunHaloRemainingLifetime = gunHaloLifetime;
    if (!shotAfterGunHalo) projectileLaunch();
  } else {
    projectileLaunch();
  }
  if (engine::AudioSource* s = shotSound.get()) s->play();
}

// Takes the projectile put back last, or copies the template when the list is empty, so the pool
// grows to the number in use at once. Returns null only when the list is empty and no template is
// set.
GSProjectileAux* GSGunAux::popProjectile() {
  GSProjectileAux* p = firstSleepedProjectile.get();
  if (p) {
    firstSleepedProjectile = p->nextSleeped;
    // The link is cleared on leaving the list, so a projectile in use does not refer to idle ones.
    p->nextSleeped.reset();
    p->pooled_ = false;
    return p;
  }
  if (debugEnabled) engine::Log::info("No more sleeped projectiles, instantiating projectile...");
  engine::GameObject* tpl = projectileClass.get();
  if (!tpl) {
    if (!loggedNoProjectile_)
      engine::Log::warning("GSGunAux on " + gameObject().name() + ": no projectile template");
    loggedNoProjectile_ = true;
    return nullptr;
  }
  engine::GameObject* copy = gameObject().engine().instantiate(*tpl);
  p = copy->getComponent<GSProjectileAux>();
  // A template without the projectile component still works, as its copy is given one with default
  // values.
  if (!p) p = copy->addComponent<GSProjectileAux>();
  return p;
}

// Sets every flight value again on each launch, since a reused projectile still carries those of
// its last flight. Without a projectile nothing else happens: no recoil, no shake and no count.
void GSGunAux::projectileLaunch() {
  GSProjectileAux* p = popProjectile();
  if (!p) return;
  p->wakeUp(this, projectileLifetime, debugEnabled);
  engine::Transform& m = muzzle().transform();
  const Vector3 forward = m.forward();
  p->transform().setPositionAndRotation(m.position() + forward * projectileBornAtDistance,
                                        m.rotation());
  engine::Rigidbody* body = parentBody.get();
  // The projectile inherits the aircraft's motion. From a body flying forward at 100, an initial
  // speed of 500 gives 600.
  p->velocity = (body ? body->velocity() : Vector3{0}) + forward * projectileInitialSpeed;
  p->acceleration = projectileAcceleration;
  p->localAcceleration = projectileLocalAcceleration;
  p->dragParallel = projectileParallelDrag;
  p->dragPerpendicular = projectilePerpendicularDrag;
  ++shotsLaunched_;
  if (body && body->mass() > 0) {
    // Pushes against the projectile's full velocity, scaled by the ratio of the masses. A mass of
    // 1 at 600 from a body of 1000 gives a force of 6000 backwards. It acts at the muzzle, so a
    // gun mounted off centre also turns the aircraft.
    const Vector3 recoil = -(p->velocity * p->mass / body->mass()) * 10000.0f;
    body->addForceAtPosition(recoil, m.position());
  }
  if (GAircraft* a = parent.get(); a && body && body->mass() > 0) {
    // A heavier aircraft shakes less: 250 * 500 * 1 / 1000 gives an amplitude of -125. Unlike the
    // recoil, this uses the initial speed alone and leaves out the aircraft's own.
    const float amplitude = -(gunVibration * projectileInitialSpeed * p->mass) / body->mass();
    a->vibrationSet(forward, amplitude, 1, 777);
  }
}

// Works as popProjectile() does, on the explosion list and with its own flag that limits the
// missing template warning to once per gun.
GSExplosionAux* GSGunAux::popExplosion() {
  GSExplosionAux* e = firstSleepedExplosion.get();
  if (e) {
    firstSleepedExplosion = e->nextSleeped;
    e->nextSleeped.reset();
    e->pooled_ = false;
    return e;
  }
  if (debugEnabled) engine::Log::info("No more sleeped explosions, instantiating explosion...");
  engine::GameObject* tpl = explosionClass.get();
  if (!tpl) {
    if (!loggedNoExplosion_)
      engine::Log::warning("GSGunAux on " + gameObject().name() + ": no explosion template");
    loggedNoExplosion_ = true;
    return nullptr;
  }
  engine::GameObject* copy = gameObject().engine().instantiate(*tpl);
  e = copy->getComponent<GSExplosionAux>();
  if (!e) e = copy->addComponent<GSExplosionAux>();
  return e;
}

// Returns false when there is no explosion to use or it refuses to wake, and in both cases no wind
// is set.
bool GSGunAux::explosionPlace(const Vector3& position, const engine::Quaternion& rotation,
                              float size, const Vector3& speed) {
  GSExplosionAux* e = popExplosion();
  if (!e) return false;
  if (!e->wakeUp(this, explosionLifetime, debugEnabled)) return false;
  e->transform().setPositionAndRotation(position, rotation);
  e->size = size;
  e->speed = speed;
  // Applied now instead of waiting for the first step(), because a reused explosion still has the
  // tiny scale it ended with.
  e->scale = Vector3{size};
  e->transform().setLocalScale(e->scale);
  GWindBasic::blowSet(position, explosionForce, explosionLifetime, 7777, 1.75f);
  return true;
}

void GSGunAux::OnProjectileDied(GSProjectileAux* projectile) {
  // Put back once: a projectile pushed twice would make the list a cycle and two shots would
  // share one object.
  if (!projectile || projectile->pooled_) return;
  projectile->alive = false;
  projectile->pooled_ = true;
  // The old head must be linked before the head is replaced; in the other order the projectile
  // would point at itself and the rest of the list would be lost.
  projectile->nextSleeped = firstSleepedProjectile;
  firstSleepedProjectile = projectile;
  projectile->gameObject().setActive(false);
}

void GSGunAux::OnExplosionDied(GSExplosionAux* explosion) {
  // step() has already cleared alive when it calls this, so pooled_ is what tells a second return
  // from the first.
  if (!explosion || explosion->pooled_) return;
  explosion->alive = false;
  explosion->pooled_ = true;
  explosion->nextSleeped = firstSleepedExplosion;
  firstSleepedExplosion = explosion;
  explosion->gameObject().setActive(false);
}

void GSGunAux::OnProjectileImpact(GSProjectileAux* projectile, const engine::RaycastHit&) {
  if (!projectile) return;
  const engine::Transform& t = projectile->transform();
  explosionPlace(t.position(), t.rotation(), explosionSize, explosionSpeed);
  // The projectile goes back to the pool whether or not an explosion could be placed.
  OnProjectileDied(projectile);
}

}  // namespace game
