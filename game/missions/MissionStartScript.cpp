/*
 * Turns the player's arrival in the mission vehicle into the next mission stage. The trigger picks
 * one routine by mission number, and that routine attaches this point to the vehicle and shows the
 * end object. For mission 3, update() also walks the passengers towards this point in every frame,
 * and seats them once rodeAlong_ is set and they stand exactly on it. begun_, rodeAlong_ and
 * seated_ only ever go from false to true, so the sequence cannot restart.
 */
#include "game/missions/MissionStartScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionTags.h"
#include "kits/driving/VehicleStatus.h"
#include "kits/ui/MiniMapMarker.h"

SKYWAY_REGISTER(MissionStartScript);

namespace {

// The object tagged `tag` inside the vehicle's own hierarchy, else anywhere in the scene.
engine::GameObject* taggedNear(engine::Engine& e, engine::GameObject* vehicle, const char* tag) {
  engine::GameObject* found = nullptr;
  if (vehicle) {
    // The callback returns false once it holds a match, asking the walk to stop. The const is cast
    // away because the caller attaches itself to the object found.
    vehicle->visit(false, [&](const engine::GameObject& g) {
      if (g.compareTag(tag)) found = const_cast<engine::GameObject*>(&g);
      return found == nullptr;
    });
  }
  // This fallback may pick an object that belongs to another vehicle, so the vehicle's own tagged
  // object has priority.
  if (!found) found = e.findWithTag(tag);
  return found;
}

}  // namespace

void MissionStartScript::describe(engine::Fields& f) { f("Girls", Girls)("SitGirls", SitGirls); }

void MissionStartScript::update() {
  if (!SitGirls || seated_) return;
  engine::GameObject* g = Girls.get();
  if (!g) return;
  // The step is per frame: at 60 frames a second the passengers cover 6 units a second, at 30 only
  // 3. The exact comparison below relies on the last, shorter step landing on the target itself.
  g->transform().setPosition(
      engine::math::moveTowards(g->transform().position(), transform().position(), kGirlsStep));
  // At walking pace they could never keep up with a car driving off: once they have reached
  // the point riding in it, they sit in and ride along, turning with the vehicle.
  if (rodeAlong_ && g->transform().position() == transform().position()) {
    // From here the hierarchy carries the passengers and update() returns early. The rotation is
    // copied once from this point's parent; later turns are inherited.
    g->transform().setParent(&transform(), true);
    if (engine::Transform* seat = transform().parent()) g->transform().setRotation(seat->rotation());
    seated_ = true;
  }
}

void MissionStartScript::passengersOut() {
  // Clearing this stops update() from moving the passengers, whether or not they were seated yet.
  SitGirls = false;
  if (engine::GameObject* g = Girls.get()) g->setActive(false);
}

void MissionStartScript::onTriggerEnter(engine::Collider& other) {
  if (!other.compareTag(missions::tags::Vehicle)) return;
  // Only the vehicle the player drives starts the mission's next stage; passing traffic does not.
  if (!driving::VehicleStatus::drivenByPlayer(other.gameObject())) return;
  // The mission number is checked before begun_ is set, so an entry during another mission does
  // not use up the trigger.
  const int n = CustomGameManager::currentMissionNumber.get(gameObject().engine());
  if (n == 8) return;
  if (n != 0 && n != 2 && n != 3) {
    engine::Log::info("Do Noting");
    return;
  }
  // Several colliders of one vehicle may enter in the same step: one sequence only.
  if (begun_) return;
  begun_ = true;
  driving::VehicleStatus* status = driving::VehicleStatus::of(other.gameObject());
  // The object that holds the status is preferred to the one that owns the collider, since the
  // search for the "Parent" tag starts at this object and goes down.
  vehicle_ = status ? &status->gameObject() : &other.gameObject();
  if (n == 0) startRoutine(MissionZero());
  if (n == 2) startRoutine(MissionTwo());
  if (n == 3) startRoutine(MissionThree(vehicle_));
}

void MissionStartScript::showHandOverPanel() {
  if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    missions::setActive(m->ShowHidePanel, true, "CustomGameManager.ShowHidePanel", log_);
}

void MissionStartScript::showEndObject(int mission) {
  CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine());
  if (!m) return;
  if (engine::GameObject* end = missions::entryOf(m->MissionEndObject, mission,
                                                  "CustomGameManager.MissionEndObject", log_))
    end->setActive(true);
}

// Once this has run the point can no longer be triggered. With hideSelf the object itself stays
// active, because switching it off would also stop update() and the running routine.
void MissionStartScript::rideAlong(engine::GameObject* vehicle, bool hideSelf) {
  if (engine::GameObject* parent = taggedNear(gameObject().engine(), vehicle, missions::tags::Parent)) {
    transform().setPosition(parent->transform().position());
    transform().setParent(&parent->transform(), true);
  } else {
    // Without such an object the point stays where it is, but the steps below still run.
    log_.warn("Parent", "MissionStartScript: no object tagged \"Parent\" to ride along on");
  }
  if (hideSelf) {
    // Out of sight but still running, so the passengers keep following it.
    for (size_t i = 0, c = gameObject().childCount(); i < c; ++i)
      gameObject().child(i).setActive(false);
    for (engine::MeshRenderer* r : getComponents<engine::MeshRenderer>()) r->setEnabled(false);
  }
  for (engine::Collider* c : getComponents<engine::Collider>()) c->setEnabled(false);
  // Passengers who arrive during the two-second wait of MissionThree are not seated until this is
  // set.
  rodeAlong_ = true;
  for (ui::MiniMapMarker* m : getComponentsInChildren<ui::MiniMapMarker>(true)) m->SetVisible(false);
}

engine::Routine MissionStartScript::MissionZero() {
  showHandOverPanel();
  rideAlong(vehicle_.get(), false);
  co_await engine::NextFrame();
  showEndObject(0);
}

engine::Routine MissionStartScript::MissionTwo() {
  rideAlong(vehicle_.get(), false);
  co_await engine::NextFrame();
  engine::Log::info("THIS MISSION IS EXECUTING");
  showEndObject(2);
}

// The reference is taken by value so that it lives in the routine across the wait. If the vehicle
// is destroyed meanwhile it reads null, and rideAlong searches the whole scene for the tag.
engine::Routine MissionStartScript::MissionThree(engine::Ref<engine::GameObject> vehicle) {
  if (engine::GameObject* girls = missions::refOf(Girls, "MissionStartScript.Girls", log_)) {
    for (size_t i = 0; i < 3 && i < girls->childCount(); ++i)
      if (auto* a = girls->child(i).getComponentInChildren<engine::Animator>()) a->Play("Walk");
  }
  // This lets update() start walking the passengers. The end object appears right away, while the
  // panel and the ride wait two seconds.
  SitGirls = true;
  showEndObject(3);
  co_await engine::WaitForSeconds(2);
  showHandOverPanel();
  rideAlong(vehicle.get(), true);
  engine::Log::info("Mission 3 is Executing");
}
