/*
 * Shows the mission manager's offer panel while the player is inside the trigger and hides it when
 * the player leaves. Both handlers look the manager up at the moment of the event and leave the
 * panel alone when either is absent. The mission configuration is only registered here, never
 * acted on.
 */
#include "game/missions/MissionPoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/UIGamePlayManager.h"
#include "kits/ui/MiniMapMarker.h"

SKYWAY_REGISTER(MissionPoint);

void MissionPoint::describe(engine::Fields& f) {
  f("uiGamePlayManager", uiGamePlayManager)("totalGameTime", totalGameTime)("levelNo", levelNo)(
      "levelParking", levelParking)("levelCheckPoints", levelCheckPoints)(
      "VehicleFinalPoint", VehicleFinalPoint)("pickForBike", pickForBike)(
      "dropForBike", dropForBike)("pickedObj", pickedObj)("audMission", audMission)(
      "clipMission", clipMission)("isCheckCount", isCheckCount)("typeOfLevel", typeOfLevel);
}

void MissionPoint::onEnable() { instance.claim(*this); }

void MissionPoint::onTriggerEnter(engine::Collider& other) {
  if (!other.compareTag("Player")) return;
  if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    if (engine::GameObject* panel = m->MissionHandlerPanel.get()) panel->setActive(true);
  // onTriggerExit does not turn the marker back on, so after the player's first visit it stays
  // hidden unless other code shows it.
  if (auto* marker = getComponentInChildren<ui::MiniMapMarker>()) marker->SetVisible(false);
}

void MissionPoint::onTriggerExit(engine::Collider& other) {
  if (!other.compareTag("Player")) return;
  if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    if (engine::GameObject* panel = m->MissionHandlerPanel.get()) panel->setActive(false);
}
