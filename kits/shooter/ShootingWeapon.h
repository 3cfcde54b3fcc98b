#pragma once
// A gun: a rate of fire, a clip that reloads from reserve ammunition, a spread, a range and the
// projectile settings each shot carries. A shot is an instant ray from the muzzle (or from the
// given origin) toward the aim, with the hit effects the weapon names.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/ImpactEffects.h"
#include "kits/shooter/ProjectileRay.h"

namespace shooter {

class ShootingWeapon : public engine::Component {
 public:
  // ---- Saved fields.
  float fireRate = 5.0f;  // shots per second
  bool automatic = true;  // false: one shot per trigger press
  int clipSize = 12;
  int ammo = -1;              // rounds in the clip; negative: a full clip at start
  int reserveAmmo = 60;       // rounds carried for reloads
  bool infiniteAmmo = false;  // never runs out (enemies)
  bool autoReload = true;     // reloads by itself when the clip runs dry
  float reloadTime = 1.5f;
  float range = 100.0f;
  float spread = 0.0f;  // half-angle of the cone shots scatter in, degrees
  int projectilesPerShot = 1;
  float minDamage = 10.0f;
  float maxDamage = 20.0f;
  float dropOffStart = 20.0f;
  float dropOffEnd = 50.0f;
  std::vector<std::string> ignoreTags;
  int hitLayer = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  engine::Ref<engine::GameObject> muzzle;  // where shots leave; this object when not set
  HitEffectSettings effects;
  std::shared_ptr<engine::AudioClip> shotSound;  // played on this object at every shot
  float shotVolume = 1.0f;                       // of that sound

  // ---- State.
  bool isReloading() const { return reloading_; }
  // Ready to fire now: loaded, not reloading, the rate allows it.
  bool canShoot() const;
  engine::Vector3 muzzlePosition() const;
  int shotsFired() const { return shotsFired_; }

  // Fires toward `aimPoint` from the muzzle; `owner` is the shooter and the damage's sender.
  // False when the weapon could not fire (rate, reload, empty clip).
  bool shootAt(const engine::Vector3& aimPoint, engine::GameObject* owner);
  // Fires along `direction` from `origin`.
  bool shoot(const engine::Vector3& origin, const engine::Vector3& direction,
             engine::GameObject* owner);
  // Starts a reload when the clip is not full and there is ammunition to load.
  void reload();
  void addAmmo(int rounds) { reserveAmmo += std::max(0, rounds); }
  // A direction inside a cone of `halfAngle` degrees around `dir` (normalised), drawn from the
  // running engine's seeded generator so runs repeat. Aim spreads use it too.
  static engine::Vector3 scatter(const engine::Vector3& dir, float halfAngle);

  engine::Event<> onShot;
  engine::Event<const ProjectileHit&> onHit;
  engine::Event<> onReload;  // a reload started
  engine::Event<> onFinishReload;
  engine::Event<> onEmptyClip;  // the trigger was pulled on an empty clip

  void awake() override;
  void update() override;
  void describe(engine::Fields& f) override;

 private:
  void finishReload();

  double nextShotTime_ = 0;
  double reloadDone_ = 0;
  bool reloading_ = false;
  int shotsFired_ = 0;
};

}  // namespace shooter
