/*
 * Runs a gun's cycle of firing and reloading. An aim point given to shootAt becomes a direction
 * for shoot, which checks reload, ammunition and rate in that order, spends a round and sends
 * scattered rays through ProjectileRay::fire. A reload sets a flag that blocks firing and an end
 * time that update watches; finishReload then moves rounds from the reserve to the clip. Events
 * are raised along the way, and their handlers may remove the weapon.
 */
#include "kits/shooter/ShootingWeapon.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

SKYWAY_REGISTER_AS(shooter::ShootingWeapon, "shooter.ShootingWeapon")
    .method("reload", &shooter::ShootingWeapon::reload);

namespace shooter {

namespace math = engine::math;
using engine::Vector3;

namespace {
// Frame times are single-precision sums: a shot due "now" may read a hair early.
constexpr double kTimeSlack = 1e-4;
}  // namespace

Vector3 ShootingWeapon::scatter(const Vector3& dir, float halfAngle) {
  if (halfAngle <= 0) return dir;
  engine::Random& r = engine::Engine::current()->random();
  // sqrt spreads the shots evenly over the cone's cross-section.
  const float tilt = halfAngle * std::sqrt(r.value());
  const float around = r.range(0.0f, 360.0f);
  // The cross product with up vanishes for a nearly vertical direction, so the right axis stands
  // in there.
  const Vector3 side =
      std::fabs(dir.y) < 0.99f ? glm::normalize(glm::cross(dir, math::kUp)) : math::kRight;
  const Vector3 tilted = math::angleAxis(tilt, side) * dir;
  // Tilting first and then turning around dir keeps the angle to dir equal to tilt, whatever the
  // turn.
  return glm::normalize(math::angleAxis(around, dir) * tilted);
}

void ShootingWeapon::awake() {
  // A saved count above clipSize is brought down to a full clip too.
  if (ammo < 0 || ammo > clipSize) ammo = clipSize;
}

bool ShootingWeapon::canShoot() const {
  return !reloading_ && (ammo > 0 || infiniteAmmo) &&
         engine::Time::time() + kTimeSlack >= nextShotTime_;
}

Vector3 ShootingWeapon::muzzlePosition() const {
  const engine::GameObject* m = muzzle.get();
  return m ? m->transform().position() : transform().position();
}

bool ShootingWeapon::shootAt(const Vector3& aimPoint, engine::GameObject* owner) {
  const Vector3 from = muzzlePosition();
  const Vector3 d = aimPoint - from;
  // An aim point practically on the muzzle gives no direction to normalise, so the shot goes
  // straight ahead.
  const Vector3 dir = glm::length(d) > 1e-4f
                          ? glm::normalize(d)
                          : (muzzle ? muzzle->transform().forward() : transform().forward());
  return shoot(from, dir, owner);
}

bool ShootingWeapon::shoot(const Vector3& origin, const Vector3& direction,
                           engine::GameObject* owner) {
  if (reloading_) return false;
  // Tested before the rate, so pulling the trigger on an empty clip is reported even when the next
  // shot is not yet due.
  if (ammo <= 0 && !infiniteAmmo) {
    onEmptyClip.raise();
    if (autoReload) reload();
    return false;
  }
  const double now = engine::Time::time();
  if (now + kTimeSlack < nextShotTime_) return false;
  // Keep the rhythm: a late frame does not push every later shot back.
  const double period = fireRate > 0 ? 1.0 / fireRate : 0.0;
  // Held down, shots keep their rhythm even when frames do not line up with it; after a pause
  // (due more than a frame ago) the rhythm starts afresh from now.
  if (now - nextShotTime_ > engine::Time::deltaTime() + 1e-6) nextShotTime_ = now;
  // At 5 shots per second the period is 0.2: a shot due at 1.00 but fired at 1.01 puts the next at
  // 1.20, not 1.21.
  nextShotTime_ += period;
  // One round pays for the whole call, however many projectiles it sends out.
  if (!infiniteAmmo) --ammo;
  ++shotsFired_;

  ProjectileSettings s;
  // Without an owner the weapon's own object is the shooter, so its colliders are still passed
  // through.
  s.shooter = owner ? owner : &gameObject();
  s.damageSender = s.shooter;
  s.ignoreTags = ignoreTags;
  s.hitLayer = hitLayer;
  s.startPosition = origin;
  s.minDamage = minDamage;
  s.maxDamage = maxDamage;
  s.dropOffStart = dropOffStart;
  s.dropOffEnd = dropOffEnd;
  const Vector3 dir = math::normalized(direction);
  engine::AudioSource::playClipOn(gameObject(), shotSound, shotVolume);
  const engine::Ref<ShootingWeapon> self(this);
  for (int i = 0; i < std::max(1, projectilesPerShot); ++i) {
    const Vector3 d = scatter(dir, spread);
    ProjectileHit hit;
    if (ProjectileRay::fire(s, origin, origin + d * range, &effects, &hit)) onHit.raise(hit);
    if (!self) return true;  // a hit handler removed the weapon
  }
  onShot.raise();
  // An onShot handler may have removed the weapon as well, so self is tested before any member is
  // read.
  if (self && ammo <= 0 && !infiniteAmmo && autoReload) reload();
  return true;
}

void ShootingWeapon::reload() {
  if (reloading_ || infiniteAmmo || ammo >= clipSize || reserveAmmo <= 0) return;
  reloading_ = true;
  reloadDone_ = engine::Time::time() + reloadTime;
  onReload.raise();
  // Without a reload time the clip is filled within this call, after onReload, instead of at the
  // next update.
  if (reloadTime <= 0) finishReload();
}

void ShootingWeapon::finishReload() {
  reloading_ = false;
  // With a clip of 12, 3 rounds left and 5 in reserve, min(9, 5) = 5 move over, leaving 8 in the
  // clip and none in reserve.
  const int loaded = std::min(clipSize - ammo, reserveAmmo);
  ammo += loaded;
  reserveAmmo -= loaded;
  onFinishReload.raise();
}

void ShootingWeapon::update() {
  if (reloading_ && engine::Time::time() >= reloadDone_) finishReload();
}

void ShootingWeapon::describe(engine::Fields& f) {
  f("fireRate", fireRate)("automatic", automatic)("clipSize", clipSize)("ammo", ammo)(
      "reserveAmmo", reserveAmmo)("infiniteAmmo", infiniteAmmo)("autoReload", autoReload)(
      "reloadTime", reloadTime)("range", range)("spread", spread)(
      "projectilesPerShot", projectilesPerShot)("minDamage", minDamage)("maxDamage", maxDamage)(
      "dropOffStart", dropOffStart)("dropOffEnd", dropOffEnd)("ignoreTags", ignoreTags)(
      "hitLayer", hitLayer)("muzzle", muzzle)("effects", effects)("shotSound", shotSound)(
      "shotVolume", shotVolume);
}

}  // namespace shooter
