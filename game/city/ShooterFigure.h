#pragma once
// Keeps a shooter character's HumanoidFigure in step with what the character does: the figure's
// recoil on each shot (the weapon manager's, or the guns' own for characters without one), its
// flinch on each blow and its fall on death; the gun rides in the figure's right hand. The
// figure reads speed and aim from the Animator; for characters that no locomotion animates
// (an enemy moved by its navigation agent) this writes the speed from how far the object moved,
// and an enemy aims while it fights. A dead player's controls are locked, so the body lies still.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace shooter {
class EnemyController;
class Health;
class ShootingWeapon;
class ThirdPersonController;
class ThirdPersonInput;
class WeaponManager;
}  // namespace shooter

namespace city {

class HumanoidFigure;

class ShooterFigure : public engine::Component {
 public:
  // ---- Saved fields.
  // Moved into the figure's right hand at start: the weapon manager's hand when not set, else
  // the object of the first gun among the children.
  engine::Ref<engine::GameObject> hand;
  // The hand's turn on the right shoulder pivot, where the figure's right hand sits: the
  // default points the gun down the arm, so it comes level when the arm aims.
  engine::Vector3 handEuler{90, 0, 0};
  float speedSmoothing = 10.0f;  // 1/s: how quickly the measured speed follows the motion

  HumanoidFigure* figure() const { return figure_.get(); }
  // The speed last written from the object's motion (0 while a locomotion writes its own).
  float measuredSpeed() const { return measured_; }

  void start() override;
  void update() override;
  void onDestroy() override;
  void describe(engine::Fields& f) override;

 private:
  void holdInHand();
  void onDead();

  engine::Ref<HumanoidFigure> figure_;
  engine::Ref<shooter::Health> health_;
  engine::Ref<shooter::WeaponManager> weapons_;
  std::vector<engine::Ref<shooter::ShootingWeapon>> guns_;
  engine::Ref<shooter::EnemyController> enemy_;
  engine::Ref<shooter::ThirdPersonController> locomotion_;
  engine::Ref<shooter::ThirdPersonInput> input_;
  engine::Ref<engine::Animator> animator_;
  engine::Vector3 lastPosition_{0};
  float measured_ = 0;
};

}  // namespace city
