#include "game/missions/MissionCountdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/missions/CustomGameManager.h"

SKYWAY_REGISTER(MissionCountdown);

void MissionCountdown::describe(engine::Fields& f) { f("seconds", seconds); }

void MissionCountdown::onEnable() {
  // Once per scene: the start object switched off and on again must not wind the clock back.
  if (started_) return;
  CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine());
  if (!m) {
    engine::Log::warning("MissionCountdown: no mission manager; the countdown does not run");
    return;
  }
  started_ = true;
  m->timerStartForCar(true, seconds);
}
