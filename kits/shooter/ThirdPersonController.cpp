/*
 * Moves an upright capsule by sweeping it through the physics world, one fixed step at a time.
 * fixedUpdate settles the crouch height, eases the horizontal velocity toward the stick, adds the
 * motion of the ground underfoot, then takes either the ground path (lift, slide, snap down) or
 * the air path (ballistic arc, slide, landing test). The end position goes to the body as a
 * velocity or a kinematic move, and update passes the resulting state to the animator. grounded_,
 * ground_ and verticalSpeed_ carry over between steps and select the next path. Sweeps need a
 * capsule and a physics world, so ready() has to pass before caster() is called.
 */
#include "kits/shooter/ThirdPersonController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kits/shooter/CapsuleCaster.h"
#include "kits/shooter/CharacterAnimation.h"

SKYWAY_REGISTER_AS(shooter::ThirdPersonController, "shooter.ThirdPersonController")
    .method("stopMoving", &shooter::ThirdPersonController::stopMoving)
    .method("jump", &shooter::ThirdPersonController::jump);

namespace shooter {

namespace math = engine::math;
using engine::RaycastHit;
using engine::Vector3;

namespace {
// One pass handles one contact. Displacement left after the last pass is dropped, so a tight
// corner shortens the move instead of looping.
constexpr int kSlideIterations = 4;
// In metres. Shorter moves count as none, which also keeps slide from dividing by a zero length.
constexpr float kMinMove = 1e-5f;

using engine::math::flat;
}  // namespace

// A missing body is added, but a missing capsule is not: ready() looks for it again later. The
// height and centre read here are the standing shape that crouching returns to.
void ThirdPersonController::awake() {
  body_ = getComponent<engine::Rigidbody>();
  if (!body_) body_ = gameObject().addComponent<engine::Rigidbody>();
  capsule_ = getComponent<engine::CapsuleCollider>();
  if (capsule_) {
    standHeight_ = capsule_->height();
    standCenter_ = capsule_->center();
  }
  // The controller turns the character and supplies its own gravity, so that a jump follows
  // the exact ballistic arc and a character standing on a slope does not creep down it.
  body_->setFreezeRotation(true);
  body_->setUseGravity(false);
  if (capsule_) capsule_->setFriction(0.0f);
  animator_ = CharacterAnimation::ensure(gameObject());
}

void ThirdPersonController::onEnable() {
  verticalSpeed_ = 0;
  horizontalVelocity_ = Vector3{0};
  ground_.reset();
}

// A dynamic body would coast on with the last velocity fixedUpdate gave it, so it is zeroed here.
// Kinematic bodies are moved by position and have none to clear.
void ThirdPersonController::onDisable() {
  if (body_ && !body_->isKinematic()) body_->setVelocity(Vector3{0});
  velocity_ = Vector3{0};
  horizontalVelocity_ = Vector3{0};
  verticalSpeed_ = 0;
  jumpRequested_ = false;
  ground_.reset();
}

// The input is cleared along with the velocities, since a leftover moveInput would speed the
// character up again on the next step.
void ThirdPersonController::stopMoving() {
  moveInput = Vector3{0};
  sprintInput = false;
  jumpRequested_ = false;
  horizontalVelocity_ = Vector3{0};
  velocity_ = Vector3{0};
  if (body_ && !body_->isKinematic()) body_->setVelocity(Vector3{0});
}

// Forgetting the ground keeps the old platform's motion from being added at the new place.
void ThirdPersonController::teleport(const Vector3& position) {
  transform().setPosition(position);
  ground_.reset();
  verticalSpeed_ = 0;
}

float ThirdPersonController::speed() const {
  return glm::length(flat(velocity_));
}

// Returns false while the capsule is absent or disabled, or no physics world exists. fixedUpdate
// then skips the whole step.
bool ThirdPersonController::ready() {
  if (!capsule_) {
    capsule_ = getComponent<engine::CapsuleCollider>();
    if (!capsule_) return false;
    standHeight_ = capsule_->height();
    standCenter_ = capsule_->center();
  }
  return body_ && capsule_->enabled() && engine::PhysicsWorld::current();
}

// The segment ends are stored relative to the object's position, so one caster can sweep from any
// trial position. It holds the capsule's current size and must be built again after a crouch
// change.
CapsuleCaster ThirdPersonController::caster() const {
  Vector3 a, b;
  float r = 0;
  capsule_->worldSegment(a, b, r);
  const Vector3 p = transform().position();
  if (a.y > b.y) std::swap(a, b);
  return CapsuleCaster(*engine::PhysicsWorld::current(), body_.get(),
                       static_cast<uint32_t>(collisionMask), a - p, b - p, r);
}

// The extra 0.01 degrees lets a slope of exactly slopeLimit pass despite rounding.
bool ThirdPersonController::walkable(const Vector3& normal) const {
  return normal.y > 0 && math::angle(normal, math::kUp) <= slopeLimit + 0.01f;
}

// Moves up to the first contact, turns what is left along the surface and repeats. With 0.10 m to
// go, a hit at 0.06 and a skin of 0.02, it travels 0.04 and redirects the other 0.06. The two
// flags may be null; they are set to true on contact and not cleared here, so the caller
// initialises them.
Vector3 ThirdPersonController::slide(const CapsuleCaster& c, Vector3 position, Vector3 displacement,
                                     SlideMode mode, bool* landed, bool* hitCeiling) const {
  const Vector3 wanted = displacement;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float len = glm::length(displacement);
    if (len < kMinMove) break;
    const Vector3 dir = displacement / len;
    RaycastHit hit;
    if (!c.cast(position, dir, len + skinWidth, hit)) {
      position += displacement;
      break;
    }
    // A start already inside the skin gives zero travel, not a step backwards.
    const float travel = std::max(0.0f, hit.distance - skinWidth);
    position += dir * travel;
    const Vector3 remaining = dir * (len - travel);
    Vector3 n = hit.normal;
    if (mode == SlideMode::Ground) {
      // On foot everything met sideways is a wall: steps and slopes are climbed by the lifted
      // move in moveOnGround, whose landing decides what is walkable.
      n = math::normalized(flat(hit.normal));
      // A straight up or down normal has no sideways part to slide along, so the move ends here.
      if (math::sqrMagnitude(n) == 0) break;
    } else if (hit.normal.y > 0 && dir.y < 0) {
      if (landed && probeFace(c, hit.point, position + c.bottom())) *landed = true;
    } else if (hit.normal.y < 0 && dir.y > 0) {
      if (hitCeiling) *hitCeiling = true;
    }
    displacement = math::projectOnPlane(remaining, n);
    // Wedged in a corner: going on would only turn back against the wish.
    if (glm::dot(displacement, wanted) <= 0) break;
  }
  return position;
}

// The contact normal of a round bottom on an edge depends on where the curve touches, and can look
// steep beside a flat step. A short ray finds the real face instead.
std::optional<Vector3> ThirdPersonController::faceUnder(const CapsuleCaster& c,
                                                        const Vector3& contact,
                                                        const Vector3& centre) const {
  // Straight down just past the contact, away from the capsule's axis: over a step's edge that
  // is the step's top; on a slope, the slope itself.
  const Vector3 away = math::normalized(flat(contact - centre));
  // The ray runs from 0.05 above the contact to 0.05 below it, 0.02 to the side.
  const Vector3 above = contact + away * 0.02f + math::kUp * 0.05f;
  return c.faceNormal(above, above + math::kDown * 0.1f);
}

// Finding no face counts as not walkable.
bool ThirdPersonController::probeFace(const CapsuleCaster& c, const Vector3& contact,
                                      const Vector3& centre) const {
  const std::optional<Vector3> n = faceUnder(c, contact, centre);
  return n && walkable(*n);
}

// Sweeps the capsule's bottom down and reports how far it can sink while keeping the skin: a hit
// at 0.12 with a skin of 0.02 gives a drop of 0.10. With no hit, the result keeps its defaults,
// found and walkable both false.
ThirdPersonController::Ground ThirdPersonController::probeGround(const CapsuleCaster& c,
                                                                 const Vector3& position,
                                                                 float distance) const {
  Ground g;
  RaycastHit hit;
  if (!c.castBottom(position, math::kDown, distance + skinWidth, hit)) return g;
  g.found = true;
  g.drop = std::max(0.0f, hit.distance - skinWidth);
  g.point = hit.point;
  // Centre of the bottom sphere at the moment of contact, which tells faceUnder which way is
  // outward.
  const Vector3 centre = position + c.bottom() + math::kDown * hit.distance;
  g.normal = faceUnder(c, hit.point, centre).value_or(hit.normal);
  g.walkable = walkable(g.normal);
  g.transform = hit.transform;
  return g;
}

// Gives the part of the wanted rise that is free: asking for 0.7 with a ceiling hit at 0.3 and a
// skin of 0.02 returns 0.28.
float ThirdPersonController::headRoom(const CapsuleCaster& c, const Vector3& position,
                                      float wanted) const {
  if (wanted <= 0) return 0;
  RaycastHit hit;
  if (!c.castTop(position, math::kUp, wanted + skinWidth, hit)) return wanted;
  return std::clamp(hit.distance - skinWidth, 0.0f, wanted);
}

// Tries the move lifted, then flat, and snaps down onto walkable ground after either. If both fail
// the character is airborne, and the next step starts falling from zero vertical speed.
Vector3 ThirdPersonController::moveOnGround(const CapsuleCaster& c, const Vector3& from,
                                            const Vector3& displacement, float extraSnap) {
  const bool moving = glm::length(displacement) > kMinMove;
  // First try lifted by a step: a step lower than stepOffset is then passed over, and the
  // landing check below rejects ground that is too steep.
  if (moving) {
    // Enough lift for the steepest walkable slope at this speed, however small the steps.
    const float slope = std::tan(math::clamp(slopeLimit, 0.0f, 80.0f) * math::kDeg2Rad);
    // At 0.09 m per step and a 45 degree limit the slope needs 0.11, so a stepOffset of 0.35 wins.
    // A 0.5 m move needs 0.52 and the slope wins. The clamp to 80 degrees keeps the tangent
    // bounded.
    const float lift = std::max(stepOffset, glm::length(displacement) * slope + skinWidth);
    const float up = headRoom(c, from, lift);
    const Vector3 lifted =
        slide(c, from + math::kUp * up, displacement, SlideMode::Ground, nullptr, nullptr);
    // The probe undoes the lift and then reaches one more step down, so descending stairs keeps
    // contact.
    const Ground g = probeGround(c, lifted, up + stepOffset + extraSnap);
    // What we land on must be no higher above the feet than a step (an edge caught by the
    // side of the capsule's round bottom counts at the edge's height), unless it is a slope
    // that rises that much over the move.
    const float rise = up - g.drop;
    // Height this face gains over the move: 0.09 m on a 30 degree slope gives about 0.05.
    const float slopeRise =
        glm::length(displacement) * std::tan(math::angle(g.normal, math::kUp) * math::kDeg2Rad);
    const bool fits = g.point.y - from.y <= stepOffset + skinWidth + 1e-3f ||
                      rise <= slopeRise + skinWidth + 1e-3f;
    if (g.found && g.walkable && fits) {
      groundNormal_ = g.normal;
      ground_ = g.transform;
      grounded_ = true;
      return lifted + math::kDown * g.drop;
    }
  }
  // Reached when standing still or when the lifted landing was rejected, for example on top of a
  // ledge that is too high.
  const Vector3 moved = slide(c, from, displacement, SlideMode::Ground, nullptr, nullptr);
  // Stay on the ground down stairs and slopes: snap down by up to a step.
  const Ground g = probeGround(c, moved, stepOffset + extraSnap);
  if (g.found && g.walkable) {
    groundNormal_ = g.normal;
    ground_ = g.transform;
    grounded_ = true;
    return moved + math::kDown * g.drop;
  }
  grounded_ = false;
  ground_.reset();
  groundNormal_ = math::kUp;
  return moved;
}

// Returns how far the ground moved the remembered feet position since the last step. The anchor is
// local to the ground, so a turning platform swings the character round too. An unchanged version
// means no motion.
Vector3 ThirdPersonController::platformDelta() {
  engine::Transform* g = ground_.get();
  if (!g || g->version() == groundVersion_) return Vector3{0};
  return g->transformPoint(groundAnchorLocal_) - groundAnchorWorld_;
}

// Local and world anchors must be taken from the same position and moment, or the difference would
// show up as false platform motion.
void ThirdPersonController::rememberGround(const Vector3& position) {
  engine::Transform* g = ground_.get();
  if (!g) return;
  groundAnchorLocal_ = g->inverseTransformPoint(position);
  groundAnchorWorld_ = position;
  groundVersion_ = g->version();
}

void ThirdPersonController::applyCapsule(float height) {
  if (!capsule_ || std::fabs(capsule_->height() - height) < 1e-4f) return;
  // Keep the feet where they are: the bottom of the capsule stays put.
  const float bottom = standCenter_.y - standHeight_ * 0.5f;
  capsule_->setHeight(height);
  capsule_->setCenter(Vector3{standCenter_.x, bottom + height * 0.5f, standCenter_.z});
}

void ThirdPersonController::updateCrouch() {
  if (crouchInput == crouching_) return;
  if (crouchInput) {
    crouching_ = true;
    // The minimum keeps a capsule already shorter than crouchHeight from growing.
    applyCapsule(std::min(crouchHeight, standHeight_));
    return;
  }
  // Stand up only where the head fits.
  const CapsuleCaster c = caster();
  const float needed = standHeight_ - capsule_->height();
  // Without room the character stays crouched, and the test repeats every step until it fits.
  if (headRoom(c, transform().position(), needed) + 1e-4f < needed) return;
  crouching_ = false;
  applyCapsule(standHeight_);
}

void ThirdPersonController::fixedUpdate() {
  if (!ready()) return;
  const float h = engine::Time::deltaTime();
  if (h <= 0) return;
  updateCrouch();
  const CapsuleCaster c = caster();
  const Vector3 start = transform().position();
  const float g = -engine::Physics::gravity().y * gravityMultiplier;

  // The wanted ground speed from the stick.
  Vector3 wish = flat(moveInput);
  // Half stick gives walkSpeed in both formulas below, so speed has no jump there. At 0.75 the
  // defaults give 2 + 2.5 * 0.25 * 2 = 3.25 m/s.
  float amount = std::min(1.0f, glm::length(wish));
  wish = amount > 0 ? math::normalized(wish) : Vector3{0};
  sprinting_ = sprintInput && !crouching_ && amount > 0.1f && !isAiming;
  float top;
  if (crouching_)
    top = crouchSpeed * amount;
  else if (sprinting_)
    top = sprintSpeed * amount;
  else if (amount <= 0.5f)
    top = walkSpeed * amount * 2.0f;
  else
    top = walkSpeed + (runSpeed - walkSpeed) * (amount - 0.5f) * 2.0f;
  const float accel = acceleration * (grounded_ ? 1.0f : airControl);
  // With the defaults and a 0.02 s step, the velocity changes by at most 0.5 m/s on the ground and
  // 0.15 in the air.
  horizontalVelocity_ = math::moveTowards(horizontalVelocity_, wish * top, accel * h);

  // Whatever we stand on carries us along.
  const Vector3 carried = platformDelta();
  Vector3 from = start;
  // A rising platform lifts the start of the sweep first, as far as the head allows; otherwise the
  // capsule would begin inside the floor.
  if (carried.y > 0) from.y += headRoom(c, from, carried.y);

  const bool wantsJump = jumpRequested_;
  // The request lasts for one step: made in the air or while crouching, it is dropped, not saved
  // for later.
  jumpRequested_ = false;
  Vector3 end;
  if (grounded_ && wantsJump && !crouching_) {
    verticalSpeed_ = jumpSpeed;
    grounded_ = false;
    jumping_ = true;
    ground_.reset();
    CharacterAnimation::setTrigger(animator_.get(), AnimParams::kJump);
  }
  if (grounded_) {
    verticalSpeed_ = 0;
    jumping_ = false;
    // A sinking platform's drop lengthens the snap, so the feet follow it down.
    end =
        moveOnGround(c, from, horizontalVelocity_ * h + flat(carried), std::max(0.0f, -carried.y));
  } else {
    // Exact for constant gravity, so the apex is v² / 2g whatever the step length.
    const float dy = verticalSpeed_ * h - 0.5f * g * h * h;
    // Runs after dy, which needs the speed at the start of the step. At 5 m/s, g = 10 and h =
    // 0.02, dy is 0.098 and the new speed 4.8.
    verticalSpeed_ = std::max(verticalSpeed_ - g * h, -maxFallSpeed);
    bool landed = false, ceiling = false;
    end = slide(c, from, horizontalVelocity_ * h + flat(carried) + math::kUp * dy, SlideMode::Air,
                &landed, &ceiling);
    if (ceiling && verticalSpeed_ > 0) verticalSpeed_ = 0;
    // Landing is not tested while rising, or a slow take-off still within reach of the probe would
    // end at once.
    if (verticalSpeed_ <= 0) {
      const Ground gr = probeGround(c, end, skinWidth);
      if (gr.found && gr.walkable) {
        end += math::kDown * gr.drop;
        grounded_ = true;
        jumping_ = false;
        verticalSpeed_ = 0;
        groundNormal_ = gr.normal;
        ground_ = gr.transform;
      } else if (landed) {
        grounded_ = true;
        jumping_ = false;
        verticalSpeed_ = 0;
      }
    }
  }
  rememberGround(end);

  const Vector3 moved = end - start;
  // The platform's share is taken out, so standing still on a moving one reads as zero speed.
  velocity_ = (moved - carried) / h;
  if (grounded_) velocity_.y = 0;
  if (grounded_ && footstepSound && strideLength > 0) {
    // Distance walked, not ridden: standing on a moving platform makes no steps.
    strideTravelled_ += glm::length(flat(moved - carried));
    if (strideTravelled_ >= strideLength) {
      // The remainder counts toward the next stride: 1.45 m with a stride of 1.4 leaves 0.05.
      strideTravelled_ = std::fmod(strideTravelled_, strideLength);
      engine::AudioSource::playClipOn(gameObject(), footstepSound, crouching_ ? 0.4f : 1.0f);
    }
  }
  // A dynamic body gets the velocity that covers the whole move, platform share included, in one
  // step.
  if (body_->isKinematic())
    body_->movePosition(end);
  else
    body_->setVelocity(moved / h);
  turn(h);
}

void ThirdPersonController::turn(float dt) {
  if (!useRootRotation) return;
  Vector3 facing = isAiming ? flat(aimDirection) : flat(moveInput);
  // With no direction given, the character keeps its present facing.
  if (math::sqrMagnitude(facing) < 1e-6f) return;
  facing = math::normalized(facing);
  const engine::Quaternion want = math::lookRotation(facing);
  // At 720 degrees per second a 0.02 s step turns at most 14.4 degrees.
  transform().setRotation(math::rotateTowards(transform().rotation(), want, turnSpeed * dt));
}

void ThirdPersonController::update() {
  animate();
}

void ThirdPersonController::animate() {
  engine::Animator* a = animator_.get();
  if (!a) return;
  CharacterAnimation::setFloat(a, AnimParams::kSpeed, speed());
  CharacterAnimation::setFloat(a, AnimParams::kVerticalSpeed, verticalSpeed_);
  CharacterAnimation::setBool(a, AnimParams::kGrounded, grounded_);
  CharacterAnimation::setBool(a, AnimParams::kCrouch, crouching_);
  CharacterAnimation::setBool(a, AnimParams::kAim, isAiming);
}

// Lists the saved tuning fields; input and running state are left out.
void ThirdPersonController::describe(engine::Fields& f) {
  f("walkSpeed", walkSpeed)("runSpeed", runSpeed)("sprintSpeed", sprintSpeed)(
      "crouchSpeed", crouchSpeed)("acceleration", acceleration)("airControl", airControl)(
      "turnSpeed", turnSpeed)("jumpSpeed", jumpSpeed)("gravityMultiplier", gravityMultiplier)(
      "maxFallSpeed", maxFallSpeed)("stepOffset", stepOffset)("slopeLimit", slopeLimit)(
      "skinWidth", skinWidth)("crouchHeight", crouchHeight)("collisionMask", collisionMask)(
      "useRootRotation", useRootRotation)("footstepSound", footstepSound)("strideLength",
                                                                          strideLength);
}

}  // namespace shooter
