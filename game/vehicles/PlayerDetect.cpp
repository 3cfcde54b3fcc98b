#include "game/vehicles/PlayerDetect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/GAircraft.h"
#include "game/vehicles/GameUI.h"

SKYWAY_REGISTER(PlayerDetect)
    .method("DriveAirplane", &PlayerDetect::DriveAirplane)
    .method("GetOffAirplane", &PlayerDetect::GetOffAirplane);

void PlayerDetect::describe(engine::Fields& f) {
  Component::describe(f);
  f("DeactiveObjects", DeactiveObjects)("ActiveObjects", ActiveObjects)("fader", fader);
}

void PlayerDetect::start() {
  // The pointer cursor is the platform's own and always visible here.
}

bool PlayerDetect::isPlayer(engine::Collider& other) {
  for (engine::GameObject* g = &other.gameObject(); g; g = g->parentObject())
    if (g->compareTag("Player")) return true;
  return false;
}

void PlayerDetect::onTriggerEnter(engine::Collider& other) {
  if (!isPlayer(other) || aboard_ || swapping_) return;
  if (GameUI* ui = GameUI::Instance.get(gameObject().engine())) {
    ui->boardingZone = this;
    ui->showDriveAirplaneBtn(true);
  }
}

void PlayerDetect::onTriggerExit(engine::Collider& other) {
  // The player vanishing into the aircraft also leaves the zone: the zone stays the HUD's.
  if (!isPlayer(other) || aboard_ || swapping_) return;
  if (GameUI* ui = GameUI::Instance.get(gameObject().engine())) {
    ui->showDriveAirplaneBtn(false);
    if (ui->boardingZone.get() == this) ui->boardingZone.reset();
  }
}

void PlayerDetect::setFader(bool on) {
  if (engine::GameObject* f = fader.get()) f->setActive(on);
}

void PlayerDetect::DriveAirplane() {
  // A second press while a swap runs, or while aboard, would swap the lists twice.
  if (swapping_ || aboard_) return;
  swapping_ = true;
  startRoutine(boardRoutine());
}

void PlayerDetect::GetOffAirplane() {
  if (swapping_ || !aboard_) return;
  swapping_ = true;
  startRoutine(leaveRoutine());
}

engine::Routine PlayerDetect::boardRoutine() {
  if (GameUI* ui = GameUI::Instance.get(gameObject().engine())) {
    ui->showDriveAirplaneBtn(false);
    ui->boardingZone = this;
  }
  setFader(true);
  co_await engine::WaitForSeconds(1);
  for (auto& g : DeactiveObjects)
    if (g) g->setActive(false);
  for (auto& g : ActiveObjects)
    if (g) g->setActive(true);
  aboard_ = true;
  co_await engine::WaitForSeconds(2);
  setFader(false);
  swapping_ = false;
}

engine::Routine PlayerDetect::leaveRoutine() {
  setFader(true);
  co_await engine::WaitForSeconds(1);
  for (auto& g : ActiveObjects)
    if (g) g->setActive(false);
  if (ActiveObjects.size() >= 2 && ActiveObjects[1]) {
    // Back at the zone, upright and at rest, whatever state it was left in.
    engine::GameObject& back = *ActiveObjects[1];
    if (auto* a = back.getComponent<game::GAircraft>()) {
      // Through the flight model, so the jump to rest does not read as a crash when it wakes,
      // and with the throttle closed.
      a->placeAt(transform().position(), transform().eulerAngles(), true, 0.0f, true, 0.0f);
    } else {
      back.transform().setPositionAndRotation(transform().position(), transform().rotation());
      if (auto* rb = back.getComponent<engine::Rigidbody>()) {
        rb->setVelocity(engine::Vector3{0});
        rb->setAngularVelocity(engine::Vector3{0});
      }
    }
  } else if (!loggedNoSecond_) {
    engine::Log::warning("PlayerDetect on " + gameObject().name() +
                         ": fewer than two ActiveObjects, nothing to put back at the zone");
    loggedNoSecond_ = true;
  }
  for (auto& g : DeactiveObjects)
    if (g) g->setActive(true);
  aboard_ = false;
  co_await engine::WaitForSeconds(2);
  setFader(false);
  swapping_ = false;
}
