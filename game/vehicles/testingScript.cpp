/*
 * Writes one info line per collision start, skipping a collision that carries no game object.
 */
#include "game/vehicles/testingScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"

SKYWAY_REGISTER(testingScript);

void testingScript::onCollisionEnter(engine::Collision& collision) {
  if (collision.gameObject) engine::Log::info(collision.gameObject->name());
}
