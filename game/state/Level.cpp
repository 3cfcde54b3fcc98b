/*
 * Registers the mission record, lists its fields for the engine under their member names and
 * switches the mission's objects.
 */
#include "game/state/Level.h"

SKYWAY_REGISTER(Level).method("EnableMission", &Level::EnableMission);

void Level::describe(engine::Fields& f) {
  f("myLevel", myLevel)("titleOfLevel", titleOfLevel)("objectiveOfLevel", objectiveOfLevel)(
      "typeOfLevel", typeOfLevel)("activatePolice", activatePolice)(
      "timeToComplete", timeToComplete)("rewardOfLevel", rewardOfLevel)("target", target)(
      "levelObject", levelObject)("isEnableMission", isEnableMission)("Actives", Actives)(
      "Deactives", Deactives);
}

// Deactives runs last, so an object in both lists ends hidden. Empty references are skipped.
void Level::EnableMission() {
  if (!isEnableMission) return;
  for (auto& object : Actives)
    if (object) object->setActive(true);
  for (auto& object : Deactives)
    if (object) object->setActive(false);
}
