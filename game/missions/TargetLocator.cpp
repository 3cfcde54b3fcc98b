/*
 * Turns Pointer a little toward target on each update. setTarget stores the target and uses one
 * flag both to show the pointer and to let update run.
 */
#include "game/missions/TargetLocator.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

SKYWAY_REGISTER(TargetLocator).method("setTarget", &TargetLocator::setTarget);

namespace math = engine::math;

void TargetLocator::describe(engine::Fields& f) {
  Component::describe(f);
  f("Pointer", Pointer)("speedOfChange", speedOfChange)("target", target)(
      "canShowTarget", canShowTarget)("Offset", Offset);
}

void TargetLocator::setTarget(engine::Transform* t, bool show) {
  canShowTarget = show;
  target = t;
  if (Pointer) Pointer->gameObject().setActive(show);
}

void TargetLocator::update() {
  if (!canShowTarget || !target) return;
  if (!Pointer) {
    log_.warn("Pointer", "TargetLocator: no pointer to turn");
    return;
  }
  // Offset shifts the aimed-at point; dropping y afterwards keeps the arrow level.
  const engine::Vector3 d = target->position() - Pointer->position() + Offset;
  const engine::Vector3 flat{d.x, 0, d.z};
  if (math::sqrMagnitude(flat) < 1e-8f) return;  // right above or below: keep the heading
  // The blend factor is frame time times speed: 0.02 s at speed 2 gives 0.04 of the remaining
  // turn.
  Pointer->setRotation(math::slerp(Pointer->rotation(), math::lookRotation(flat),
                                   engine::Time::deltaTime() * speedOfChange));
}
