/*
 * Moves a passenger toward a target and seats it there. Walk() and SitInCar() only set the target
 * and flags; update() does the moving, chooses walking or sitting by distance, and rewrites both
 * flags while a target is set. StandOut() clears the target, which stops update() from acting,
 * before it places and detaches the passenger.
 */
#include "game/missions/AgentPick.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

SKYWAY_REGISTER(AgentPick)
    .method("Walk", &AgentPick::Walk)
    .method("StandOut", &AgentPick::StandOut)
    .method("SitInCar", &AgentPick::SitInCar);

namespace math = engine::math;
using engine::Vector3;

void AgentPick::describe(engine::Fields& f) {
  Component::describe(f);
  f("Anim", Anim)("targetPoint", targetPoint)("seat", seat)("canWalk", canWalk)("canSit", canSit);
}

void AgentPick::start() {
  if (!Anim) Anim = getComponent<engine::Animator>();
  animate(false, false);
}

void AgentPick::animate(bool walk, bool sit) {
  if (!Anim) return;
  Anim->setBool("Walk", walk);
  Anim->setBool("Sit", sit);
}

void AgentPick::Walk(engine::Transform* stopPoint, engine::Transform* sitPoint, bool w) {
  targetPoint = stopPoint;
  seat = sitPoint;
  canWalk = w;
}

void AgentPick::SitInCar(engine::Transform* sitPoint, bool s) {
  canSit = s;
  targetPoint = sitPoint;
}

void AgentPick::update() {
  if (!targetPoint) return;
  engine::Transform& t = transform();
  const float dt = engine::Time::deltaTime();
  const Vector3 to = targetPoint->position() - t.position();
  // Height counts too: a target 1 unit away on the ground but 3 above is about 3.16 away, so the
  // walk goes on.
  if (glm::length(to) > kSitDistance) {
    t.setPosition(math::moveTowards(t.position(), targetPoint->position(), kWalkSpeed * dt));
    // Height is dropped so that the passenger turns without tilting. With the target directly
    // overhead no direction is left to face, hence the length test.
    const Vector3 look{to.x, 0, to.z};
    if (math::sqrMagnitude(look) > 1e-8f)
      t.setRotation(math::slerp(t.rotation(), math::lookRotation(look), kTurnRate * dt));
    else
      log_.warn("look", "AgentPick: the target is straight above or below; the heading is kept");
    canWalk = true;
    canSit = false;
    animate(true, false);
    return;
  }
  canWalk = false;
  canSit = true;
  animate(false, true);
  // Passing true keeps the world pose while parenting, so the passenger then travels with the
  // target.
  t.setParent(targetPoint.get(), true);
  if (seat) t.setPositionAndRotation(seat->position(), seat->rotation());
}

void AgentPick::StandOut(engine::Transform* standPoint) {
  // With the target still set, the next update() would parent the passenger again.
  targetPoint.reset();
  canWalk = canSit = false;
  engine::Transform& t = transform();
  if (standPoint) {
    engine::Log::info(standPoint->gameObject().name());
    t.setPositionAndRotation(standPoint->position(), standPoint->rotation());
  }
  animate(false, false);
  t.setParent(nullptr, true);
  engine::Object::destroy(&gameObject(), 5.0f);
}
