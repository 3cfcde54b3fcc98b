#include "kits/ui/CharacterMover.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

SKYWAY_REGISTER_AS(ui::CharacterMover, "CharacterMover");

namespace ui {

namespace math = engine::math;
using engine::Vector3;

namespace {

bool finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The controller's parameter of that kind, so a pedestrian without a crouch never warns.
bool has(engine::Animator& a, const std::string& name, engine::AnimatorParameterType type) {
  if (name.empty() || !a.controller) return false;
  const int i = a.controller->findParameter(name);
  return i >= 0 && a.controller->parameters[static_cast<size_t>(i)].type == type;
}

}  // namespace

void CharacterMover::describe(engine::Fields& f) {
  Component::describe(f);
  f("turnSpeed", turnSpeed)("moveSpeedMultiplier", moveSpeedMultiplier)(
      "crouchSpeedFactor", crouchSpeedFactor)("runSpeed", runSpeed)("jumpSpeed", jumpSpeed)(
      "gravity", gravity)("followAgent", followAgent)("forwardParameter", forwardParameter)(
      "turnParameter", turnParameter)("speedParameter", speedParameter)(
      "crouchParameter", crouchParameter)("groundParameter", groundParameter)("jumpParameter",
                                                                              jumpParameter);
}

void CharacterMover::awake() {
  agent_ = getComponentInChildren<engine::NavMeshAgent>(true);
}

void CharacterMover::onEnable() {
  // Whatever moved the object while the mover was off is where it stands now.
  placed_ = false;
}

engine::NavMeshAgent* CharacterMover::agent() {
  engine::NavMeshAgent* a = agent_.get();
  return a && a->isActiveAndEnabled() ? a : nullptr;
}

void CharacterMover::Move(const Vector3& velocity, bool crouch, bool jump) {
  if (!isActiveAndEnabled()) return;
  ++moves_;
  movedFrame_ = engine::Time::frameCount();
  step(finite(velocity) ? velocity : Vector3(0), crouch, jump);
}

void CharacterMover::lateUpdate() {
  // Not asked this frame: stand, but finish a jump already in the air.
  if (movedFrame_ == engine::Time::frameCount()) return;
  if (airborne_) {
    step(Vector3(0), crouching_, false);
  } else if (forward_ != 0.0f || turn_ != 0.0f || math::sqrMagnitude(lastVelocity_) > 0.0f) {
    lastVelocity_ = Vector3(0);
    forward_ = turn_ = 0.0f;
    writeParameters(0.0f);
  }
}

void CharacterMover::step(const Vector3& velocity, bool crouch, bool jump) {
  const float dt = engine::Time::deltaTime();
  engine::Transform& t = transform();
  const Vector3 now = t.position();
  // Someone else placed the object (a warp, a spawn, a cut scene): start from there.
  if (!placed_ || math::distance(now, lastWritten_) > 1e-3f) {
    ground_ = now;
    height_ = 0.0f;
    verticalSpeed_ = 0.0f;
    airborne_ = false;
    placed_ = true;
  }

  crouching_ = crouch;
  Vector3 flat(velocity.x, 0.0f, velocity.z);
  flat *= moveSpeedMultiplier * (crouch ? crouchSpeedFactor : 1.0f);
  const float speed = math::magnitude(flat);

  // Turn toward the walk; Forward and Turn say how the body moves against its own facing.
  if (speed > 1e-4f) {
    const Vector3 dir = flat / speed;
    const float off = math::signedAngle(t.forward(), dir, math::kUp);
    t.setRotation(math::rotateTowards(t.rotation(), math::lookRotation(dir), turnSpeed * dt));
    turn_ = math::clamp(off / 180.0f, -1.0f, 1.0f);
    forward_ =
        runSpeed > 0 ? math::clamp(glm::dot(flat, t.forward()) / runSpeed, -1.0f, 1.0f) : 0.0f;
  } else {
    turn_ = forward_ = 0.0f;
  }

  ground_ += flat * dt;
  if (engine::NavMeshAgent* a = followAgent ? agent() : nullptr) {
    a->setNextPosition(ground_);
    // The agent stands on the mesh: its height is the ground's under the feet.
    if (a->isOnNavMesh()) ground_.y = a->nextPosition().y;
  }

  if (jump && !airborne_) {
    airborne_ = true;
    verticalSpeed_ = jumpSpeed;
  }
  if (airborne_) {
    height_ += verticalSpeed_ * dt;
    verticalSpeed_ -= gravity * dt;
    if (height_ <= 0.0f) {
      height_ = 0.0f;
      verticalSpeed_ = 0.0f;
      airborne_ = false;
    }
  }

  const Vector3 placed = ground_ + Vector3(0, height_, 0);
  t.setPosition(placed);
  lastWritten_ = t.position();
  lastVelocity_ = flat;
  writeParameters(speed);
}

void CharacterMover::writeParameters(float speed) {
  engine::Animator* a = getComponent<engine::Animator>();
  if (!a || !a->controller) return;
  using Type = engine::AnimatorParameterType;
  if (has(*a, forwardParameter, Type::Float)) a->setFloat(forwardParameter, forward_);
  if (has(*a, turnParameter, Type::Float)) a->setFloat(turnParameter, turn_);
  if (has(*a, speedParameter, Type::Float)) a->setFloat(speedParameter, speed);
  if (has(*a, crouchParameter, Type::Bool)) a->setBool(crouchParameter, crouching_);
  if (has(*a, groundParameter, Type::Bool)) a->setBool(groundParameter, !airborne_);
  if (has(*a, jumpParameter, Type::Float))
    a->setFloat(jumpParameter, airborne_ ? verticalSpeed_ : 0);
}

}  // namespace ui
