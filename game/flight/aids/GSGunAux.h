#pragma once
// An aimed gun on an aircraft. Each physics step it aims its yaw and pitch joints at what the
// touch (or mouse) points to through the main camera, fires at its rate while its trigger is
// held, alternating with a coupled partner, and launches pooled projectiles that impact into
// pooled explosions which blow the wind. Each shot kicks the aircraft back and shakes it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GKey.h"

namespace engine {
class Camera;
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace game {

class GSProjectileAux;
class GSExplosionAux;

class GSGunAux : public engine::Component {
 public:
  using TAxisSource = gaircraft::TAxisSource;

  bool debugEnabled = false;
  engine::Ref<GAircraft> parent;
  engine::Ref<engine::Rigidbody> parentBody;
  TAxisSource inputShotSource = TAxisSource::axis;
  GKey inputShotKey = GKey::Return;
  std::string inputShotSourceAxis = "Fire1";
  float inputShotRate = 1;
  float inputShotRate_value = 1;
  engine::Ref<GSGunAux> dualGunCouple;
  engine::Ref<engine::AudioSource> shotSound;
  bool ownSound = true;
  bool raycastEnabled = true;
  float raycastMinDistance = 30;
  int raycastLayermask = ~((1 << 0) | (1 << 1) | (1 << 2) | (1 << 4));
  engine::Ref<engine::GameObject> gunBarrel;
  float gunVibration = 250;
  engine::Ref<engine::GameObject> gunHalo;
  float gunHaloLifetime = 0.1f;
  bool shotAfterGunHalo = true;
  float gunHaloRemainingLifetime = -1;
  bool gunHaloEnabled = true;
  engine::Ref<engine::GameObject> gunYawPivot;
  float gunYawPivotMin = -180, gunYawPivotMax = 180, gunYawPivotVelocity = 50;
  engine::Ref<engine::GameObject> gunPitchPivot;
  float gunPitchPivotMin = -180, gunPitchPivotMax = 180, gunPitchPivotVelocity = 50;
  float gunYawPivotOffset = 0, gunPitchPivotOffset = 0;  // not read
  float applyYaw = 0, currentYaw = 0, applyPitch = 0, currentPitch = 0;
  engine::Vector3 targetPosition{0}, targetDirection{0}, targetForwardRight{0}, targetRight{0};
  engine::Quaternion aircraftRotation{1, 0, 0, 0}, gunRotation{1, 0, 0, 0};
  engine::Quaternion tmpGunRotation{1, 0, 0, 0};
  engine::Vector3 tmpGunRotationEulerAngles{0};
  engine::Ref<engine::GameObject> projectileClass;
  float projectileBornAtDistance = 1;
  float projectileLifetime = 30;
  float projectileInitialSpeed = 500;
  engine::Vector3 projectileAcceleration{0}, projectileLocalAcceleration{0};
  float projectileParallelDrag = 0, projectilePerpendicularDrag = 0.05f;
  engine::Ref<GSProjectileAux> firstSleepedProjectile;
  engine::Ref<engine::GameObject> explosionClass;
  float explosionLifetime = 5;
  float explosionSize = 1;
  float explosionForce = 0;
  engine::Vector3 explosionSpeed{0};
  engine::Ref<GSExplosionAux> firstSleepedExplosion;
  bool startedOk = false;

  void describe(engine::Fields& f) override;
  void start() override;
  void fixedUpdate() override;

  void projectileShot();
  void projectileLaunch();
  bool explosionPlace(const engine::Vector3& position, const engine::Quaternion& rotation,
                      float size, const engine::Vector3& speed);

  // Pools.
  void OnProjectileDied(GSProjectileAux* projectile);
  void OnExplosionDied(GSExplosionAux* explosion);
  void OnProjectileImpact(GSProjectileAux* projectile, const engine::RaycastHit& collision);

  // Shots launched so far (a count for tests and the HUD).
  int shotsLaunched() const { return shotsLaunched_; }
  // Whether the trigger of this gun's source is held now.
  bool triggerHeld() const;

 private:
  engine::Camera* mainCamera();
  engine::Ref<engine::Camera> mainCamera_;
  void aim();
  void turnJoints(float dt);
  GSProjectileAux* popProjectile();
  GSExplosionAux* popExplosion();
  engine::GameObject& muzzle() const;

  int shotsLaunched_ = 0;
  bool loggedNoCamera_ = false, loggedNoProjectile_ = false, loggedNoExplosion_ = false;
};

}  // namespace game
