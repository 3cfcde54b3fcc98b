/*
 * Turns a player collider's entry into the trigger into one blow per physics step. The collider is
 * traced up to the health that owns it, that owner is looked up among those already struck, and
 * only then is health taken and the blood effect spawned. The list of the struck holds for the
 * step in stepTime_ alone.
 */
#include "game/characters/ApplyDamage.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/characters/StreetLife.h"
#include "kits/shooter/Health.h"

SKYWAY_REGISTER(ApplyDamage);

void ApplyDamage::describe(engine::Fields& f) {
  Component::describe(f);
  f("damageAmount", damageAmount)("bloodeffect", bloodeffect);
}

void ApplyDamage::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (!object.compareTag("Player")) return;
  shooter::Health* health = object.getComponentInParent<shooter::Health>();
  // Without a health the collider's own object stands for the player, so colliders on separate
  // objects then count separately.
  engine::GameObject& player = health ? health->gameObject() : object;
  const float now = engine::Time::fixedTime();
  // Entries of one step read the same fixed time, so exact comparison works. With the default
  // damage, two colliders entering together cost 10, not 20; an entry in a later step costs
  // another 10.
  if (now != stepTime_) {
    stepTime_ = now;
    struckThisStep_.clear();
  }
  if (std::find(struckThisStep_.begin(), struckThisStep_.end(), player.instanceId()) !=
      struckThisStep_.end())
    return;
  struckThisStep_.push_back(player.instanceId());
  engine::Log::info("Player Detected");
  if (health) {
    shooter::Damage d;
    d.amount = damageAmount;
    d.sender = &gameObject();
    d.hitPoint = other.closestPoint(transform().position());
    d.kind = "zone";
    health->takeDamage(d);
  } else {
    characters::StreetLife::warnOnce(
        gameObject().engine(), "health:" + player.name(),
        "ApplyDamage: the player '" + player.name() + "' has no health to take damage");
  }
  characters::StreetLife::spawn(gameObject().engine(), bloodeffect, object.transform().position(),
                                engine::math::kIdentity);
}
