#include "game/characters/waterDamage.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/characters/StreetLife.h"

SKYWAY_REGISTER(waterDamage);

void waterDamage::onTriggerExit(engine::Collider& other) {
  if (ended_ || !other.gameObject().compareTag("water") || !gameObject().compareTag("Player"))
    return;
  if (!other.isActiveAndEnabled() || !isActiveAndEnabled()) return;
  // Still inside means the exit came from one of the player's colliders going off.
  const engine::Vector3 at = transform().position();
  if (engine::math::distance(other.closestPoint(at), at) <= 1e-4f) return;
  ended_ = true;
  characters::StreetLife::gameOver(gameObject().engine());
}
