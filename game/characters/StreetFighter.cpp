/*
 * Decides each frame whether the fighter strikes, chases or does nothing. `update` gives up early
 * unless brain, fight and an active player are there, and works out whether the fighter is
 * provoked before it looks at reach. In reach it turns and attacks on a timer; out of reach it
 * only sends the brain's agent after the player, and only while provoked. The two timers are
 * separate, so a chase doesn't delay a blow.
 */
#include "game/characters/StreetFighter.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/characters/AICharacterControl.h"
#include "game/characters/FightwithPlayer.h"

SKYWAY_REGISTER(StreetFighter);

namespace math = engine::math;
using engine::Vector3;

void StreetFighter::describe(engine::Fields& f) {
  Component::describe(f);
  f("noticeRange", noticeRange)("attackInterval", attackInterval)("chaseInterval", chaseInterval)(
      "kickEvery", kickEvery)("maxBlows", maxBlows)("punchTrigger", punchTrigger)(
      "kickTrigger", kickTrigger)("fight", fight)("brain", brain);
}

void StreetFighter::start() {
  if (!fight) fight = getComponent<FightwithPlayer>();
  if (!brain) brain = getComponent<AICharacterControl>();
}

void StreetFighter::update() {
  AICharacterControl* b = brain.get();
  FightwithPlayer* f = fight.get();
  chasing_ = false;
  if (!b || b->isDead() || !f || b->isBlocking()) return;
  engine::GameObject* player = f->Player.get();
  if (!player || !player->activeInHierarchy()) return;
  const float now = engine::Time::time();
  Vector3 toPlayer = player->transform().position() - transform().position();
  toPlayer.y = 0;
  const bool provoked = b->isHitted && !b->isCooled;
  // Only the change from calm to provoked clears the count. Clearing it on each provoked frame
  // would make `maxBlows` meaningless while the anger lasts.
  if (provoked && !wasProvoked_) blows_ = 0;
  wasProvoked_ = provoked;
  if (f->isClosed) {
    if (blows_ >= maxBlows) return;
    // Standing on the same spot leaves no direction to normalize, so the old facing is kept.
    if (math::sqrMagnitude(toPlayer) > 1e-6f)
      transform().setRotation(math::lookRotation(math::normalized(toPlayer)));
    if (now < nextAttack_) return;
    nextAttack_ = now + attackInterval;
    ++attacks_;
    ++blows_;
    // `attacks_` runs on across fights while `blows_` restarts: with `kickEvery` 3, attacks 3, 6
    // and 9 are kicks whatever fight they fall in.
    const bool kick = kickEvery > 0 && attacks_ % kickEvery == 0;
    if (auto* anim = getComponent<engine::Animator>(); anim && anim->controller)
      anim->setTrigger(kick ? kickTrigger : punchTrigger);
    return;
  }
  if (!provoked || math::magnitude(toPlayer) > noticeRange) return;
  chasing_ = true;
  engine::NavMeshAgent* agent = b->agent.get();
  if (!agent || !agent->isActiveAndEnabled() || now < nextChase_) return;
  nextChase_ = now + chaseInterval;
  agent->setDestination(player->transform().position());
}
