#include "game/missions/MissionEndScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionStartScript.h"
#include "game/missions/MissionTags.h"
#include "kits/driving/VehicleStatus.h"

SKYWAY_REGISTER(MissionEndScript);

void MissionEndScript::describe(engine::Fields& f) { f("girls", girls); }

void MissionEndScript::onTriggerEnter(engine::Collider& other) {
  if (!other.compareTag(missions::tags::Vehicle)) return;
  if (!driving::VehicleStatus::drivenByPlayer(other.gameObject())) return;
  // Once: a second entry (or a second collider of the same vehicle) must not deliver and pay
  // again.
  if (reached_) return;
  reached_ = true;
  for (engine::Collider* c : getComponents<engine::Collider>()) c->setEnabled(false);
  engine::Engine& e = gameObject().engine();
  CustomGameManager* m = CustomGameManager::Instance.get(e);
  if (m) missions::setActive(m->ShowHidePanel, true, "CustomGameManager.ShowHidePanel", log_);
  engine::GameObject* drop = e.findWithTag(missions::tags::Drop);
  if (!drop) log_.warn("Drop", "MissionEndScript: no object tagged \"Drop\"");
  if (CustomGameManager::currentMissionNumber.get(e) == 3) {
    engine::GameObject* group = missions::refOf(girls, "MissionEndScript.girls", log_);
    if (group && drop) {
      // The group waits switched off in the scene; its copy is the passengers getting out.
      e.instantiate(*group, drop->transform().position(), engine::math::kIdentity)->setActive(true);
      // They got out: none of them rides on in the vehicle.
      if (m)
        if (engine::GameObject* start = missions::entryOf(m->MissionStartObject, 3,
                                                          "CustomGameManager.MissionStartObject", log_))
          if (auto* script = start->getComponent<MissionStartScript>()) script->passengersOut();
    }
  } else if (engine::GameObject* aid = e.findWithTag(missions::tags::FirstAid)) {
    if (drop) aid->transform().setPosition(drop->transform().position());
  } else {
    log_.warn("FirstAid", "MissionEndScript: no object tagged \"FirstAid\"");
  }
  startRoutine(CompleteLater());
}

engine::Routine MissionEndScript::CompleteLater() {
  co_await engine::WaitForSeconds(2);
  if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    m->MissionCompletedFunction();
}
