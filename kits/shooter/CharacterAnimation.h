#pragma once
// The animation parameters the shooter characters drive, and a state machine that uses them
// for characters whose scene gives no controller of its own. Writes are skipped for parameters
// a scene's controller does not declare, so a reduced controller works without warnings.

#include <memory>
#include <string_view>

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
}  // namespace engine

namespace shooter {

struct AnimParams {
  static constexpr const char* kSpeed = "Speed";                  // float, horizontal m/s
  static constexpr const char* kGrounded = "Grounded";            // bool
  static constexpr const char* kCrouch = "Crouch";                // bool
  static constexpr const char* kAim = "Aim";                      // bool
  static constexpr const char* kVerticalSpeed = "VerticalSpeed";  // float
  static constexpr const char* kJump = "Jump";                    // trigger
  static constexpr const char* kShoot = "Shoot";                  // trigger
  static constexpr const char* kHit = "Hit";                      // trigger
  static constexpr const char* kAttack = "Attack";                // trigger, melee swing
  static constexpr const char* kReload = "Reload";                // trigger
  static constexpr const char* kDead = "Dead";                    // trigger
};

class CharacterAnimation {
 public:
  // Idle / Locomotion / Crouch / Airborne on the base layer, with Attack (whose events switch
  // the melee hit boxes), Shoot, Hit, Reload and Dead reachable from any state.
  static std::shared_ptr<engine::AnimatorController> defaultController();
  // The object's animator, given the default controller when it has none; added when absent.
  static engine::Animator* ensure(engine::GameObject& object);

  static void setFloat(engine::Animator* a, std::string_view name, float value);
  static void setBool(engine::Animator* a, std::string_view name, bool value);
  static void setTrigger(engine::Animator* a, std::string_view name);
};

}  // namespace shooter
