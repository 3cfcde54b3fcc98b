#pragma once
// The body of a walking character whose brain is elsewhere (a pedestrian's AI, a bot). Each
// frame the brain asks Move(velocity, crouch, jump); the mover turns the body toward the way it
// walks, carries it that far and writes the walk into the Animator's parameters.
//
// The mover writes the position. A navigation agent on the object only plans: it should have
// updatePosition and updateRotation off, and the mover tells it where the body went
// (setNextPosition), so the agent keeps its path and destination, and takes the ground height
// back from it, so the feet stay on the mesh over kerbs and slopes. A body on the object should
// be kinematic: it follows the Transform.
//
// With a CapsuleCollider on the object the walk is swept first: the capsule (its lower end lifted
// by stepOffset, so the ground and kerbs never count) stops short of solid colliders in
// collisionMask and slides along them. A kinematic body carried into a parked car would shove
// the car out of the overlap; stopped at the car's side it pushes nothing. Triggers never block,
// nor do the object's own body's colliders. collisionMask 0 sweeps nothing.
//
// A frame without a Move call stands the character (its speed parameters fall to 0). Disabled,
// the mover moves nothing, whatever it is asked.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace engine {
class Animator;
class CapsuleCollider;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

namespace ui {

class CharacterMover : public engine::Component {
 public:
  // ---- Saved fields.
  float turnSpeed = 540.0f;  // degrees per second toward the walking direction
  float moveSpeedMultiplier = 1.0f;
  float crouchSpeedFactor = 0.5f;  // a crouching walk is this much of the asked speed
  float runSpeed = 3.5f;           // the speed that reads as Forward = 1
  float jumpSpeed = 4.5f;          // upward speed at take-off
  float gravity = 9.81f;
  bool followAgent = true;  // report to the agent and stand on its ground
  float stepOffset = 0.3f;  // the capsule's lowest point in the sweep is this far above the feet
  float skinWidth = 0.05f;  // the gap kept to what blocks the walk
  int collisionMask = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  // Animator parameters written when the controller has them (empty: never written).
  std::string forwardParameter = "Forward";  // float, forward speed / runSpeed, -1..1
  std::string turnParameter = "Turn";        // float, -1 (left) .. 1 (right)
  std::string speedParameter = "Speed";      // float, ground speed in units per second
  std::string crouchParameter = "Crouch";    // bool
  std::string groundParameter = "OnGround";  // bool
  std::string jumpParameter = "Jump";        // float, vertical speed while in the air

  // One frame's movement: `velocity` in world units per second (its height part is ignored:
  // the ground decides the height), a crouching walk, a jump when on the ground.
  void Move(const engine::Vector3& velocity, bool crouch, bool jump);

  // ---- What the last moves did, for brains, HUDs and tests.
  engine::Vector3 lastVelocity() const { return lastVelocity_; }  // as applied, crouch included
  float forwardAmount() const { return forward_; }
  float turnAmount() const { return turn_; }
  bool isGrounded() const { return !airborne_; }
  bool isCrouching() const { return crouching_; }
  // Move calls that were carried out (a disabled mover counts none).
  int moveCount() const { return moves_; }

  void awake() override;
  void onEnable() override;
  void lateUpdate() override;
  void describe(engine::Fields& f) override;

 private:
  void step(const engine::Vector3& velocity, bool crouch, bool jump);
  void writeParameters(float speed);
  engine::NavMeshAgent* agent();
  // How much of `move` (flat) the capsule at `feet` can walk before something solid stops it,
  // sliding along what it meets.
  engine::Vector3 unblocked(const engine::Vector3& feet, const engine::Vector3& move);

  engine::Ref<engine::NavMeshAgent> agent_;
  engine::Ref<engine::CapsuleCollider> capsule_;
  engine::Ref<engine::Rigidbody> body_;
  engine::Vector3 ground_{0};       // where the feet are, jump height left out
  engine::Vector3 lastWritten_{0};  // the position this mover last gave the Transform
  bool placed_ = false;
  float height_ = 0.0f;  // above the ground while jumping
  bool airborne_ = false;
  float verticalSpeed_ = 0.0f;
  engine::Vector3 lastVelocity_{0};
  float forward_ = 0.0f;
  float turn_ = 0.0f;
  bool crouching_ = false;
  int moves_ = 0;
  int64_t movedFrame_ = -1;
};

}  // namespace ui
