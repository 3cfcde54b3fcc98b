#include "game/vehicles/GameUI.h"

#include "engine/core/GameObject.h"

SKYWAY_REGISTER(GameUI);

void GameUI::describe(engine::Fields& f) {
  Component::describe(f);
  f("driveAirplaneBtn", driveAirplaneBtn);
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
