#pragma once
// The player's locomotion: an upright capsule moved by sweeps through the physics world. It
// walks, runs, sprints and crouches along the input direction, jumps, falls under gravity,
// climbs steps up to `stepOffset`, walks slopes up to `slopeLimit` degrees, slides along walls
// and rides whatever it stands on. It needs a CapsuleCollider and a Rigidbody on its object: a
// dynamic body is driven by its velocity (so it still pushes and is pushed by other bodies), a
// kinematic one by moves; disabling this component stops the character where it is.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace engine {
class Animator;
class AudioClip;
class CapsuleCollider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace shooter {

class CapsuleCaster;

class ThirdPersonController : public engine::Component {
 public:
  // ---- Saved fields: speeds in m/s, angles in degrees.
  float walkSpeed = 2.0f;  // at half stick
  float runSpeed = 4.5f;   // at full stick
  float sprintSpeed = 6.5f;
  float crouchSpeed = 1.5f;
  float acceleration = 25.0f;  // m/s² toward the wanted ground speed
  float airControl = 0.3f;     // share of the acceleration in the air
  float turnSpeed = 720.0f;    // degrees per second toward the move or aim direction
  float jumpSpeed = 5.0f;      // upward speed at take-off: apex v² / 2g above the ground
  float gravityMultiplier = 1.0f;
  float maxFallSpeed = 50.0f;
  float stepOffset = 0.35f;  // tallest step climbed without a jump
  float slopeLimit = 45.0f;  // steepest walkable ground
  float skinWidth = 0.02f;   // gap kept to everything touched
  float crouchHeight = 1.1f;
  int collisionMask = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  bool useRootRotation = true;  // false: never turns the object (scripted sequences)
  std::shared_ptr<engine::AudioClip> footstepSound;  // one per stride on the ground
  float strideLength = 1.4f;                         // metres walked between two steps

  // ---- Input, written by the input component (or a test, a bot, a script) every frame.
  engine::Vector3 moveInput{0};  // world-space, horizontal, length up to 1
  bool sprintInput = false;
  bool crouchInput = false;  // held state wanted; stands up only where there is head room
  bool isAiming = false;     // faces aimDirection instead of the move direction (strafes)
  engine::Vector3 aimDirection{0, 0, 1};
  void jump() { jumpRequested_ = true; }

  // ---- State.
  bool isGrounded() const { return grounded_; }
  bool isCrouching() const { return crouching_; }
  bool isSprinting() const { return sprinting_; }
  bool isJumping() const { return jumping_; }
  // Velocity of the last step relative to the ground it stands on.
  engine::Vector3 velocity() const { return velocity_; }
  engine::Vector3 groundNormal() const { return groundNormal_; }
  // What the character stands on (a platform, the street), or null in the air.
  engine::Transform* groundTransform() const { return ground_.get(); }
  float speed() const;  // horizontal, m/s

  // Scene-callable: stops every motion (cut-scenes, vehicle entry) and drops the input.
  void stopMoving();
  // Places the character, keeping it out of the ground's way on the next step.
  void teleport(const engine::Vector3& position);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  void update() override;
  void describe(engine::Fields& f) override;

 private:
  struct Ground {
    bool found = false;
    bool walkable = false;
    float drop = 0;  // how far down the capsule moves to rest on it
    engine::Vector3 normal{0, 1, 0};
    engine::Vector3 point{0};  // the contact
    engine::Transform* transform = nullptr;
  };
  enum class SlideMode { Ground, Air };

  bool ready();
  CapsuleCaster caster() const;
  bool walkable(const engine::Vector3& normal) const;
  engine::Vector3 slide(const CapsuleCaster& c, engine::Vector3 position,
                        engine::Vector3 displacement, SlideMode mode, bool* landed,
                        bool* hitCeiling) const;
  std::optional<engine::Vector3> faceUnder(const CapsuleCaster& c, const engine::Vector3& contact,
                                           const engine::Vector3& centre) const;
  bool probeFace(const CapsuleCaster& c, const engine::Vector3& contact,
                 const engine::Vector3& centre) const;
  Ground probeGround(const CapsuleCaster& c, const engine::Vector3& position, float distance) const;
  float headRoom(const CapsuleCaster& c, const engine::Vector3& position, float wanted) const;
  engine::Vector3 moveOnGround(const CapsuleCaster& c, const engine::Vector3& from,
                               const engine::Vector3& displacement, float extraSnap);
  engine::Vector3 platformDelta();
  void rememberGround(const engine::Vector3& position);
  void updateCrouch();
  void applyCapsule(float height);
  void turn(float dt);
  void animate();

  engine::Ref<engine::Rigidbody> body_;
  engine::Ref<engine::CapsuleCollider> capsule_;
  engine::Ref<engine::Animator> animator_;
  float standHeight_ = 1.8f;
  engine::Vector3 standCenter_{0, 0.9f, 0};

  bool jumpRequested_ = false;
  bool grounded_ = false;
  bool crouching_ = false;
  bool sprinting_ = false;
  bool jumping_ = false;
  float verticalSpeed_ = 0;
  float strideTravelled_ = 0;
  engine::Vector3 horizontalVelocity_{0};
  engine::Vector3 velocity_{0};
  engine::Vector3 groundNormal_{0, 1, 0};
  engine::Ref<engine::Transform> ground_;
  engine::Vector3 groundAnchorLocal_{0};
  engine::Vector3 groundAnchorWorld_{0};
  uint32_t groundVersion_ = 0;
};

}  // namespace shooter
