#include "game/vehicles/GameUI.h"

#include "engine/core/GameObject.h"
#include "game/vehicles/PlayerDetect.h"

SKYWAY_REGISTER(GameUI)
    .method("DriveAirplane", &GameUI::DriveAirplane)
    .method("GetOffAirplane", &GameUI::GetOffAirplane);

void GameUI::describe(engine::Fields& f) {
  Component::describe(f);
  f("driveAirplaneBtn", driveAirplaneBtn)("boardingZone", boardingZone);
}

void GameUI::awake() {
  Instance.claim(*this);
}

void GameUI::start() {
  showDriveAirplaneBtn(false);
}

void GameUI::onDestroy() {
  Instance.release(*this);
}

void GameUI::showDriveAirplaneBtn(bool show) {
  if (engine::GameObject* b = driveAirplaneBtn.get()) b->setActive(show);
}

void GameUI::DriveAirplane() {
  if (PlayerDetect* z = boardingZone.get()) z->DriveAirplane();
}

void GameUI::GetOffAirplane() {
  if (PlayerDetect* z = boardingZone.get()) z->GetOffAirplane();
}
