/*
 * Holds a rider on the bike's seat and throws the rider off on request. While driving is set, each
 * update copies the seat point's pose to the rider. getOff_Die clears that flag and starts a
 * routine that plays the voice clips, waits, then schedules the rider's removal and lets go of the
 * reference.
 */
#include "game/vehicles/BikeComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/vehicles/SwitchboardTools.h"

SKYWAY_REGISTER(BikeComponents)
    .method("DestroyCarAfterUse", &BikeComponents::DestroyCarAfterUse)
    .method("getOff_Die", &BikeComponents::getOff_Die);

void BikeComponents::describe(engine::Fields& f) {
  Component::describe(f);
  f("handleTrigger", handleTrigger)("sitPoint", sitPoint)("driver", driver)(
      "deathSoundClips", deathSoundClips)("dialogue", dialogue)("driving", driving)(
      "cameraViewSetting", cameraViewSetting)("Anim", Anim)("DestroyedAfterUSe", DestroyedAfterUSe)(
      "isDestroyed", isDestroyed);
}

void BikeComponents::awake() {
  // Overrides whatever value the scene stored.
  driving = true;
  if (driver)
    if (auto* a = driver->getComponent<engine::Animator>()) {
      Anim = a;
      Anim->setBool("Driving", true);
    }
  transform().setParent(nullptr, true);
}

void BikeComponents::update() {
  if (driver && driving && sitPoint)
    driver->transform().setPositionAndRotation(sitPoint->transform().position(),
                                               sitPoint->transform().rotation());
}

void BikeComponents::getOff_Die() {
  // Makes repeated calls harmless: the routine starts once.
  if (!driving) return;
  driving = false;
  stopAllRoutines();
  startRoutine(lastWords());
  if (Anim) Anim->setBool("Driving", false);
}

engine::Routine BikeComponents::lastWords() {
  engine::AudioSource* voice = driver ? driver->getComponent<engine::AudioSource>() : nullptr;
  // Without dialogue clips the cry is skipped too, and only the short drop delay remains.
  if (!dialogue.empty()) {
    auto line = SwitchboardTools::randomClip(dialogue);
    if (voice && line) {
      voice->clip = line;
      voice->play();
    }
    co_await engine::WaitForSeconds(line ? line->length() : 0.0f);
    // Looked up again because the rider may have been destroyed during the wait.
    voice = driver ? driver->getComponent<engine::AudioSource>() : nullptr;
    if (auto cry = SwitchboardTools::randomClip(deathSoundClips); voice && cry) {
      voice->clip = cry;
      voice->play();
    }
  }
  co_await engine::WaitForSeconds(kRiderDropDelay);
  if (driver) {
    // The removal is delayed, so the rider can still be unparented on the next line. After a 2 s
    // line the rider is dropped at 2.3 s and removed at 12.3 s.
    engine::Object::destroy(driver.get(), 10.0f);
    driver->transform().setParent(nullptr, true);
    driver.reset();
  }
}

void BikeComponents::DestroyCarAfterUse() {
  SwitchboardTools::destroyAfterUse(*this, DestroyedAfterUSe, isDestroyed);
}
