#pragma once
// A car (or a tank on wheels): the shared vehicle physics plus its doors' sounds.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "kits/driving/VehiclePhysics.h"

namespace driving {

class CarPhysics : public VehiclePhysics {
 public:
  std::shared_ptr<engine::AudioClip> doorOpenSound;
  std::shared_ptr<engine::AudioClip> doorCloseSound;
  engine::Ref<engine::AudioSource> doorAudio;  // found on the car when not set

  void playDoorOpen();
  void playDoorClose();

  void awake() override;
  void describe(engine::Fields& f) override;

 private:
  void playDoor(const std::shared_ptr<engine::AudioClip>& clip);
};

}  // namespace driving
