/*
 * Adds door sounds to the shared vehicle physics: awake() settles which source plays them, and
 * both doors' methods, also registered by name, go through playDoor().
 */
#include "kits/driving/CarPhysics.h"

#include "engine/audio/AudioSource.h"

SKYWAY_REGISTER_AS(driving::CarPhysics, "driving.CarPhysics")
    .base<driving::VehiclePhysics>()
    .method("playDoorOpen", &driving::CarPhysics::playDoorOpen)
    .method("playDoorClose", &driving::CarPhysics::playDoorClose);

namespace driving {

void CarPhysics::describe(engine::Fields& f) {
  VehiclePhysics::describe(f);
  f("doorOpenSound", doorOpenSound)("doorCloseSound", doorCloseSound)("doorAudio", doorAudio);
}

void CarPhysics::awake() {
  VehiclePhysics::awake();
  if (!doorAudio) {
    // The engine's own source keeps looping its hum; a door needs a source of its own.
    for (engine::AudioSource* s : getComponents<engine::AudioSource>())
      if (s != engineSound.get()) {
        doorAudio = s;
        break;
      }
  }
}

void CarPhysics::playDoor(const std::shared_ptr<engine::AudioClip>& clip) {
  if (doorAudio && clip) doorAudio->playOneShot(clip);
}

void CarPhysics::playDoorOpen() {
  playDoor(doorOpenSound);
}
void CarPhysics::playDoorClose() {
  playDoor(doorCloseSound);
}

}  // namespace driving
