#include "kits/ui/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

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
      "gravity", gravity)("followAgent", followAgent)("stepOffset", stepOffset)(
      "skinWidth", skinWidth)("collisionMask", collisionMask)("forwardParameter", forwardParameter)(
      "turnParameter", turnParameter)("speedParameter", speedParameter)(
      "crouchParameter", crouchParameter)("groundParameter", groundParameter)("jumpParameter",
                                                                              jumpParameter);
}

void CharacterMover::awake() {
  agent_ = getComponentInChildren<engine::NavMeshAgent>(true);
  capsule_ = getComponent<engine::CapsuleCollider>();
  body_ = getComponent<engine::Rigidbody>();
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

  // What blocks the walk shortens it: the animation shows the walk that happened.
  const Vector3 move = unblocked(ground_, flat * dt);
  ground_ += move;
  if (dt > 0 && math::distance(move, flat * dt) > 1e-6f) {
    flat = move / dt;
    forward_ =
        runSpeed > 0 ? math::clamp(glm::dot(flat, t.forward()) / runSpeed, -1.0f, 1.0f) : 0.0f;
  }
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
  writeParameters(math::magnitude(flat));
}

Vector3 CharacterMover::unblocked(const Vector3& feet, const Vector3& move) {
  if (collisionMask == 0) return move;
  // Bodies and capsules given after awake (a template filled in later) count too.
  if (!capsule_) capsule_ = getComponent<engine::CapsuleCollider>();
  if (!body_) body_ = getComponent<engine::Rigidbody>();
  engine::CapsuleCollider* c = capsule_.get();
  if (!c || !c->isActiveAndEnabled() || c->isTrigger()) return move;
  if (math::sqrMagnitude(move) < 1e-12f) return move;
  engine::PhysicsWorld* world = engine::PhysicsWorld::current();
  if (!world) return move;

  // The capsule relative to the body (the feet, plus a jump's height), upright, its lower end
  // lifted clear of the ground.
  Vector3 a, b;
  float r = 0;
  c->worldSegment(a, b, r);
  if (!(r > 0) || !finite(a) || !finite(b)) return move;
  const Vector3 at = transform().position();
  a -= at;
  b -= at;
  if (a.y > b.y) std::swap(a, b);
  const float lowest = std::max(stepOffset, 0.0f) + r;
  if (a.y < lowest) a.y = std::min(lowest, b.y);
  if (b.y < lowest) a.y = b.y = lowest;

  const float skin = std::max(skinWidth, 0.0f);
  // Each sweep starts a radius back along its way, so a capsule already grazing something (the
  // cast's contacts are a few millimetres loose at edges) still meets it instead of starting
  // inside it, which a cast does not report.
  const float back = r;
  const uint32_t mask = static_cast<uint32_t>(collisionMask);
  const Vector3 wanted = move;
  Vector3 pos = feet, left = move;
  for (int i = 0; i < 3; ++i) {
    const float len = math::magnitude(left);
    if (len < 1e-5f) break;
    const Vector3 dir = left / len;
    const Vector3 from = pos + Vector3(0, height_, 0) - dir * back;
    engine::RaycastHit hit;
    if (!world->capsuleCast(from + a, from + b, r, dir, back + len + skin, mask,
                            engine::QueryTriggerInteraction::Ignore, &hit, body_.get())) {
      pos += left;
      break;
    }
    const float travel = std::clamp(hit.distance - back - skin, 0.0f, len);
    pos += dir * travel;
    // Everything met is a wall: the ground is the agent's business.
    const Vector3 n = math::normalized(Vector3(hit.normal.x, 0.0f, hit.normal.z));
    if (math::sqrMagnitude(n) == 0) break;
    const float rest = len - travel;
    left = math::projectOnPlane(dir * rest, n);
    left.y = 0;
    if (i == 0 && math::magnitude(left) < 0.3f * rest) {
      // Head-on into something (a car that stopped for us): step aside round it, always to the
      // same hand, rather than stand pressed against it while it waits for us to go.
      left = math::normalized(glm::cross(math::kUp, n)) * (0.7f * rest);
      continue;
    }
    // Wedged in a corner: going on would only turn back against the wish.
    if (glm::dot(left, wanted) <= 0) break;
  }
  return Vector3(pos.x - feet.x, move.y, pos.z - feet.z);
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
