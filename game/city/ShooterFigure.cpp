/*
 * Turns the character's shot, damage and death events into calls on its figure, and feeds speed
 * and aim to the Animator each frame. start caches the components found on the object, subscribes
 * under this as the key and hangs the weapon on the figure's shoulder. onDestroy uses the same key
 * to take the callbacks back, since they capture this.
 */
#include "game/city/ShooterFigure.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/city/HumanoidFigure.h"
#include "kits/shooter/CharacterAnimation.h"
#include "kits/shooter/EnemyController.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/ThirdPersonInput.h"
#include "kits/shooter/WeaponManager.h"

SKYWAY_REGISTER_AS(city::ShooterFigure, "ShooterFigure");

namespace city {

using engine::Vector3;

void ShooterFigure::describe(engine::Fields& f) {
  Component::describe(f);
  f("hand", hand)("handEuler", handEuler)("speedSmoothing", speedSmoothing);
}

void ShooterFigure::start() {
  figure_ = getComponent<HumanoidFigure>();
  health_ = getComponent<shooter::Health>();
  weapons_ = getComponent<shooter::WeaponManager>();
  enemy_ = getComponent<shooter::EnemyController>();
  locomotion_ = getComponent<shooter::ThirdPersonController>();
  input_ = getComponent<shooter::ThirdPersonInput>();
  animator_ = getComponent<engine::Animator>();
  lastPosition_ = transform().position();
  // Without a figure nothing is subscribed or moved, but update still writes the Animator's
  // parameters.
  if (!figure_) return;

  if (weapons_) {
    weapons_->onShot.subscribe([this] { figure_->Shoot(); }, this);
  } else {
    // Enemies fire their guns directly.
    for (shooter::ShootingWeapon* gun : gameObject().getComponentsInChildren<shooter::ShootingWeapon>(true)) {
      gun->onShot.subscribe([this] { figure_->Shoot(); }, this);
      guns_.emplace_back(gun);
    }
  }
  if (health_) {
    health_->onReceiveDamage.subscribe(
        [this](const shooter::Damage&) {
          // A blow that lands on a dead character causes no flinch.
          if (health_ && !health_->isDead()) figure_->Hit();
        },
        this);
    health_->onDead.subscribe([this](engine::GameObject&) { onDead(); }, this);
    // Someone already dead at start sent the event before this subscribed, so the fall is started
    // by hand.
    if (health_->isDead()) onDead();
  }
  holdInHand();
}

void ShooterFigure::holdInHand() {
  if (!hand && weapons_) hand = weapons_->rightHand;
  if (!hand) {
    if (auto* gun = getComponentInChildren<shooter::ShootingWeapon>(true)) hand = &gun->gameObject();
  }
  // Relies on start having checked figure_.
  engine::Transform* shoulder = figure_->part("RightShoulder");
  if (!hand || !shoulder || &hand->transform() == shoulder) return;
  Vector3 at{0};
  // The hand takes the place of the shoulder's Hand_k child; with no such child it sits on the
  // pivot itself.
  for (size_t i = 0; i < shoulder->gameObject().childCount(); ++i) {
    engine::GameObject& c = shoulder->gameObject().child(i);
    if (c.name() == "Hand_k") at = c.transform().localPosition();
  }
  hand->transform().setParent(shoulder, false);
  hand->transform().setLocalPosition(at);
  hand->transform().setLocalEulerAngles(handEuler);
}

void ShooterFigure::onDead() {
  if (figure_) figure_->Die();
  if (input_) input_->setLockInput(true);
}

void ShooterFigure::update() {
  const float dt = engine::Time::deltaTime();
  const Vector3 now = transform().position();
  // Guards the division below. lastPosition_ stays as it was, so movement during a zero-length
  // frame counts in the next one.
  if (dt <= 0) return;
  if (!locomotion_ && animator_) {
    // Only the horizontal motion: a step down a kerb is no stride.
    const float dx = now.x - lastPosition_.x, dz = now.z - lastPosition_.z;
    const float moved = std::sqrt(dx * dx + dz * dz) / dt;
    // At 10 per second and a 0.02 s frame the factor is 0.2, so a jump from 0 to 5 m/s first reads
    // 1. The cap at 1 keeps frames longer than 0.1 s from overshooting.
    measured_ += (moved - measured_) * std::min(1.0f, speedSmoothing * dt);
    shooter::CharacterAnimation::setFloat(animator_.get(), shooter::AnimParams::kSpeed, measured_);
  }
  if (enemy_ && animator_) {
    // A chase counts as fighting only while the target is in sight.
    const bool fighting = enemy_->state() == shooter::EnemyState::Attack ||
                          (enemy_->state() == shooter::EnemyState::Chase && enemy_->canSeeTarget());
    shooter::CharacterAnimation::setBool(animator_.get(), shooter::AnimParams::kAim, fighting);
  }
  lastPosition_ = now;
}

void ShooterFigure::onDestroy() {
  if (health_) {
    health_->onReceiveDamage.unsubscribeKey(this);
    health_->onDead.unsubscribeKey(this);
  }
  if (weapons_) weapons_->onShot.unsubscribeKey(this);
  for (auto& gun : guns_)
    if (gun) gun->onShot.unsubscribeKey(this);
}

}  // namespace city
