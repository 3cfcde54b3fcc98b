/*
 * Finds the object tagged Player on enable and its own agent at start, then refreshes the agent's
 * destination on each update.
 */
#include "game/missions/TestAi.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

SKYWAY_REGISTER(TestAi);

void TestAi::describe(engine::Fields& f) {
  Component::describe(f);
  f("agent", agent)("player", player);
}

void TestAi::onEnable() {
  // A failed lookup keeps the player set earlier.
  if (engine::GameObject* p = gameObject().engine().findWithTag("Player")) player = p;
}

void TestAi::start() {
  agent = getComponent<engine::NavMeshAgent>();
}

void TestAi::update() {
  if (agent && player) agent->setDestination(player->transform().position());
}
