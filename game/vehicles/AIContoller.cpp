#include "game/vehicles/AIContoller.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

SKYWAY_REGISTER(AIContoller);

void AIContoller::describe(engine::Fields& f) {
  Component::describe(f);
  f("maxHumans", maxHumans)("currentHumans", currentHumans)("player", player);
}

void AIContoller::awake() {
  manager.claim(*this);
  if (!player) player = gameObject().engine().findWithTag("Player");
}

void AIContoller::onDestroy() {
  manager.release(*this);
}
