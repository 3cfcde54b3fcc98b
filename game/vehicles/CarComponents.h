#pragma once
// The switchboard of a car, a tank or a helicopter. It names the door pivot, the handle point
// and the seat point the player's entry sequence uses, frames the vehicle for the follow camera,
// keeps the AI driver in its seat (or throws it out when the player takes the car, or walks a
// police driver to the door), removes the vehicle some seconds after use when asked to, and on
// a tank fires missiles while the shoot control is held.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/vehicles/CameraViewSetting.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

class CarComponents : public engine::Component {
 public:
  enum class vehicleType { Tank = 0, FireBrigade = 1 };
  SKYWAY_ENUM_FRIEND(vehicleType, Tank, FireBrigade)
  using CameraViewSetting = ::CameraViewSetting;

  engine::Ref<engine::GameObject> handleTrigger;
  engine::Ref<engine::GameObject> door;
  engine::Ref<engine::GameObject> sitPoint;
  engine::Ref<engine::GameObject> driver;
  std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
  std::vector<std::shared_ptr<engine::AudioClip>> dialogue;
  CameraViewSetting cameraViewSetting;
  bool driving = true;
  engine::Ref<engine::GameObject> aimPointPolice;
  engine::Ref<engine::Animator> Anim;
  bool DestroyedAfterUSe = false;
  bool isWeaponaryVehicle = false;
  vehicleType myVehicle = vehicleType::Tank;
  engine::Ref<engine::GameObject> Missile;
  engine::Ref<engine::GameObject> MissileFirePoint;
  float fireRate = 1.5f;
  float counterFire = 0;
  bool canShoot = false;
  bool isDestroyed = false;
  int aimTargetLayer = 1;
  std::vector<std::string> ignoreTags;
  engine::Ref<engine::GameObject> turretTank;

  // Missile launch values.
  static constexpr float kMissileMinDamage = 50;
  static constexpr float kMissileMaxDamage = 200;
  static constexpr float kMissileDropOffStart = 8;
  static constexpr float kMissileDropOffEnd = 10;
  static constexpr float kMissileSpeed = 30;
  static constexpr float kRecoilZ = -1.66f;
  static constexpr float kRestZ = -1.33f;

  void ResetAICar();
  bool haveWeapon() const { return isWeaponaryVehicle; }
  void Shoot(bool s) { canShoot = s; }
  void DestroyCarAfterUse();
  void getOff_Die();
  void getOff_Aim();
  void LaunchMissile();

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;
  void update() override;

 private:
  engine::Routine lastWords();
  engine::Routine pushMissile(engine::Ref<engine::GameObject> missile, engine::Vector3 velocity);
  engine::AudioSource* driverVoice() const;

  // The driver already thrown out: its voice lines and removal start only once.
  engine::Ref<engine::GameObject> thrownOut_;
};
