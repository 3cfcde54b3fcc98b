/*
 * Runs a pick-up and delivery through trigger contacts. Start takes the mission's objects from the
 * mission point, and each later contact is sorted by the tag of the object touched.
 */
#include "game/vehicles/BikePickDrop.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"
#include "kits/driving/VehicleStatus.h"

SKYWAY_REGISTER(BikePickDrop);

void BikePickDrop::describe(engine::Fields& f) {
  Component::describe(f);
  f("pickPoint", pickPoint)("dropPoint", dropPoint)("pickedObject", pickedObject)("aud", aud)("clp",
                                                                                              clp);
}

void BikePickDrop::start() {
  MissionPoint* point = MissionPoint::instance.get(gameObject().engine());
  // On any other level the references set in the scene stay as they are.
  if (point && point->levelNo == kMissionLevel) {
    pickPoint = point->pickForBike;
    dropPoint = point->dropForBike;
    pickedObject = point->pickedObj;
  }
}

void BikePickDrop::onTriggerEnter(engine::Collider& other) {
  if (!driving::VehicleStatus::drivenByPlayer(gameObject())) return;
  engine::GameObject& g = other.gameObject();
  if (g.compareTag("pick")) {
    // Hidden, so the same point is not picked twice.
    g.setActive(false);
    if (dropPoint) dropPoint->setActive(true);
    if (pickedObject) pickedObject->setActive(true);
  } else if (g.compareTag("drop") && !delivered_) {
    if (CustomGameManager* game = CustomGameManager::Instance.get(gameObject().engine())) {
      // Set only once a game manager is found, so a contact without one does not use up the
      // delivery.
      delivered_ = true;
      game->MissionCompletedFunction();
    }
  }
}
