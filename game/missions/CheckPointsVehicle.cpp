/*
 * Tracks the check points driven through by the vehicle that carries this component. start()
 * copies the mission point's data, update() refreshes the display while the player drives, and the
 * trigger handler pays, counts and reports completion. The count i belongs to this component, so
 * another vehicle's progress is separate.
 */
#include "game/missions/CheckPointsVehicle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"
#include "game/missions/MissionTags.h"
#include "game/state/Constants.h"
#include "kits/driving/VehicleStatus.h"

SKYWAY_REGISTER(CheckPointsVehicle);

void CheckPointsVehicle::describe(engine::Fields& f) {
  f("checkPoints", checkPoints)("aud", aud)("clp", clp)("finalPoint", finalPoint)("i", i)(
      "checkPointCounter", checkPointCounter);
}

bool CheckPointsVehicle::playerDrives() const {
  return driving::VehicleStatus::drivenByPlayer(gameObject());
}

void CheckPointsVehicle::start() {
  engine::Engine& e = gameObject().engine();
  if (CustomGameManager* m = CustomGameManager::Instance.get(e)) checkPointCounter = m->checkPointText;
  if (MissionPoint* p = MissionPoint::instance.get(e)) {
    aud = p->audMission;
    clp = p->clipMission;
    // Level 2 brings a list and a final point, level 3 only a list. Other levels keep what the
    // scene set.
    if (p->levelNo == 2) {
      checkPoints = p->levelCheckPoints;
      finalPoint = p->VehicleFinalPoint;
    }
    if (p->levelNo == 3) checkPoints = p->levelCheckPoints;
  }
}

void CheckPointsVehicle::update() {
  // Counters on different vehicles write to the same text, so the ones not being driven must stay
  // silent.
  if (!playerDrives()) return;
  const int count = static_cast<int>(checkPoints.size());
  if (engine::Text* t = checkPointCounter.get())
    t->setText(std::to_string(i) + "/" + std::to_string(count));
  if (i < count)
    if (engine::GameObject* next = checkPoints[static_cast<size_t>(i)].get()) next->setActive(true);
}

void CheckPointsVehicle::onTriggerEnter(engine::Collider& other) {
  CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine());
  engine::GameObject& point = other.gameObject();
  // The point must still be active, because a second collider of the vehicle can reach it after
  // the first has hidden it. Hiding it before destroying it is what makes this test work.
  if (other.compareTag(missions::tags::CheckPointVehicle) && playerDrives() &&
      point.activeInHierarchy()) {
    point.setActive(false);
    engine::Object::destroy(&point);
    if (engine::AudioSource* source = aud.get(); source && clp) source->playOneShot(clp);
    Constants::SetTotalCash(kCashPerCheckPoint);
    i += 1;
    // With four points, i goes from 3 to 4 on the last one and the mission completes. Cash and
    // progress are kept even if there is no manager.
    if (i == static_cast<int>(checkPoints.size())) {
      engine::Log::info("Vehicle Check Points Done");
      if (m) m->MissionCompletedFunction();
    }
  }
  // This goes by the collider's tag, not by the finalPoint field. A second completion in the same
  // step is ignored by the manager.
  if (other.compareTag(missions::tags::FinalPoint) && m) m->MissionCompletedFunction();
}
