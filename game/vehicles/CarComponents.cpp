/*
 * Runs the driver, door and gun of a vehicle. Each update fires a tank's missiles on a timer, then
 * either pins the driver to the seat or, for an ousted police driver, moves him to the handle
 * point and swings the door. The driving flag and the animator's "Police" flag choose between
 * those two, and the getOff methods set both. They also share a record of the driver already
 * thrown out, so voice and removal start once for a driver whichever method comes first.
 */
#include "game/vehicles/CarComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/SwitchboardTools.h"
#include "kits/shooter/Projectile.h"

SKYWAY_REGISTER(CarComponents)
    .method("ResetAICar", &CarComponents::ResetAICar)
    .method("Shoot", &CarComponents::Shoot)
    .method("DestroyCarAfterUse", &CarComponents::DestroyCarAfterUse)
    .method("getOff_Die", &CarComponents::getOff_Die)
    .method("getOff_Aim", &CarComponents::getOff_Aim)
    .method("LaunchMissile", &CarComponents::LaunchMissile);

namespace math = engine::math;
using engine::Vector3;

void CarComponents::describe(engine::Fields& f) {
  Component::describe(f);
  f("handleTrigger", handleTrigger)("door", door)("sitPoint", sitPoint)("driver", driver)(
      "deathSoundClips", deathSoundClips)("dialogue", dialogue)(
      "cameraViewSetting", cameraViewSetting)("driving", driving)("aimPointPolice", aimPointPolice)(
      "Anim", Anim)("DestroyedAfterUSe", DestroyedAfterUSe)(
      "isWeaponaryVehicle", isWeaponaryVehicle)("myVehicle", myVehicle)("Missile", Missile)(
      "MissileFirePoint", MissileFirePoint)("fireRate", fireRate)("counterFire", counterFire)(
      "canShoot", canShoot)("isDestroyed", isDestroyed)("aimTargetLayer", aimTargetLayer)(
      "ignoreTags", ignoreTags)("turretTank", turretTank);
}

void CarComponents::awake() {
  // A root of its own, so the root of the handle point is the vehicle.
  transform().setParent(nullptr, true);
}

void CarComponents::start() {
  ResetAICar();
}

// Puts the driver back to driving, but keeps the record of a driver already thrown out.
void CarComponents::ResetAICar() {
  driving = true;
  if (driver)
    if (auto* a = driver->getComponent<engine::Animator>()) {
      Anim = a;
      Anim->setBool("Driving", true);
    }
}

engine::AudioSource* CarComponents::driverVoice() const {
  return driver ? driver->getComponent<engine::AudioSource>() : nullptr;
}

void CarComponents::update() {
  const float dt = engine::Time::deltaTime();
  if (myVehicle == vehicleType::Tank && canShoot) {
    // Time adds up only while shooting is on and is kept on release: with a rate of 1.5, letting
    // go after 1.2 s leaves 0.3 s to the next shot.
    counterFire += dt;
    if (counterFire >= fireRate) {
      counterFire = 0;
      LaunchMissile();
    }
  }
  // Placed after the gun, so a tank without a driver can still fire.
  if (!driver) return;
  engine::Transform& d = driver->transform();
  if (driving) {
    if (sitPoint)
      d.setPositionAndRotation(sitPoint->transform().position(), sitPoint->transform().rotation());
  } else if (Anim && Anim->getBool("Police")) {
    // The policeman walks to the door and holds it open.
    if (handleTrigger)
      d.setPosition(math::lerp(d.position(), handleTrigger->transform().position(), 20 * dt));
    if (door) {
      engine::Transform& pivot = door->transform();
      // At 250 degrees a second, a door starting from zero rotation reaches 45 degrees in about
      // 0.18 s and then stays there.
      pivot.setLocalRotation(
          math::rotateTowards(pivot.localRotation(), math::euler(0, 45, 0), 250 * dt));
    }
  }
}

void CarComponents::getOff_Die() {
  driving = false;
  if (driver) {
    engine::AudioSource* voice = driverVoice();
    // Called every frame of the player's getting in: the voice lines and the removal start once
    // for this driver, whether or not it has a voice that is playing.
    if (thrownOut_.get() != driver.get() && !(voice && voice->isPlaying())) {
      // While the driver's voice is still playing this block is put off to a later call; the move
      // to the handle point below happens on every call.
      thrownOut_ = driver;
      stopAllRoutines();
      startRoutine(lastWords());
      engine::Object::destroy(driver.get(), 10.0f);
    }
    if (handleTrigger) driver->transform().setPosition(handleTrigger->transform().position());
    driver->transform().setParent(nullptr, true);
  }
  if (Anim) {
    Anim->setBool("Driving", false);
    // Clearing "Police" keeps update from treating this driver as one who walks to the door.
    Anim->setBool("Police", false);
  }
}

engine::Routine CarComponents::lastWords() {
  if (engine::AudioSource* voice = driverVoice()) {
    if (auto line = SwitchboardTools::randomClip(dialogue)) {
      voice->clip = line;
      voice->play();
      // The cry must wait for the line to end, since both play through the same source.
      co_await engine::WaitForSeconds(line->length());
    }
  }
  // Fetched afresh, as the driver may be gone after the wait.
  if (engine::AudioSource* voice = driverVoice())
    if (auto cry = SwitchboardTools::randomClip(deathSoundClips)) {
      voice->clip = cry;
      voice->play();
    }
}

void CarComponents::getOff_Aim() {
  driving = false;
  if (Anim) {
    Anim->setBool("Driving", false);
    // This flag is what sends update into its door branch once driving is false.
    Anim->setBool("Police", true);
  }
  engine::AudioSource* voice = driverVoice();
  if (driver && thrownOut_.get() != driver.get() && !(voice && voice->isPlaying())) {
    thrownOut_ = driver;
    // A driver without a voice is still scheduled for removal below.
    if (voice)
      if (auto cry = SwitchboardTools::randomClip(deathSoundClips)) {
        voice->clip = cry;
        voice->play();
      }
    engine::Object::destroy(driver.get(), 10.0f);
  }
}

void CarComponents::DestroyCarAfterUse() {
  SwitchboardTools::destroyAfterUse(*this, DestroyedAfterUSe, isDestroyed);
}

void CarComponents::LaunchMissile() {
  if (!Missile || !MissileFirePoint) return;
  const engine::Transform& muzzle = MissileFirePoint->transform();
  engine::GameObject* m =
      gameObject().engine().instantiate(*Missile, muzzle.position(), muzzle.rotation());
  if (!m) return;
  m->setActive(true);
  if (auto* p = m->getComponentInChildren<shooter::Projectile>(true)) {
    // A reference, so the values land in the missile's own projectile.
    shooter::ProjectileSettings& s = p->settings;
    s.shooter = &gameObject();
    s.ignoreTags = ignoreTags;
    s.hitLayer = aimTargetLayer;
    s.damageSender = &gameObject();
    s.startPosition = m->transform().position();
    s.minDamage = kMissileMinDamage;
    s.maxDamage = kMissileMaxDamage;
    s.dropOffStart = kMissileDropOffStart;
    s.dropOffEnd = kMissileDropOffEnd;
  }
  // Direction is fixed at launch: a turret that turns during the routine's short wait does not
  // bend the shot.
  startRoutine(pushMissile(m, math::normalized(muzzle.forward()) * kMissileSpeed));
  if (turretTank) {
    // Recoil and return.
    engine::Ref<engine::Transform> barrel = &turretTank->transform();
    // The barrel slides to -1.66 in 0.08 s and back to -1.33 in 0.2 s. The callback holds a
    // checked reference because the tank may be destroyed in between.
    engine::Tweens::localMove(*barrel, engine::Axis::Z, kRecoilZ, 0.08f).onComplete([barrel] {
      if (barrel) engine::Tweens::localMove(*barrel, engine::Axis::Z, kRestZ, 0.2f);
    });
  }
}

engine::Routine CarComponents::pushMissile(engine::Ref<engine::GameObject> missile,
                                           engine::Vector3 velocity) {
  co_await engine::WaitForSeconds(0.01f);
  // The missile may already be gone after the wait.
  if (!missile) co_return;
  if (auto* rb = missile->getComponent<engine::Rigidbody>())
    rb->addForce(velocity, engine::ForceMode::VelocityChange);
}
