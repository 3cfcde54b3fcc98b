#pragma once
// The switchboard of a motorbike: handle and seat point, the camera framing, the rider kept in
// the seat while riding and thrown off (a line, a cry, removed 10 s later) when the player takes
// the bike, and the bike's removal after use when asked to.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/vehicles/CameraViewSetting.h"

namespace engine {
class Animator;
}

class BikeComponents : public engine::Component {
 public:
  using CameraViewSetting = ::CameraViewSetting;

  engine::Ref<engine::GameObject> handleTrigger;
  engine::Ref<engine::GameObject> sitPoint;
  engine::Ref<engine::GameObject> driver;
  std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
  std::vector<std::shared_ptr<engine::AudioClip>> dialogue;
  bool driving = true;
  CameraViewSetting cameraViewSetting;
  engine::Ref<engine::Animator> Anim;
  bool DestroyedAfterUSe = false;
  bool isDestroyed = false;

  static constexpr float kRiderDropDelay = 0.3f;

  void DestroyCarAfterUse();
  void getOff_Die();

  void describe(engine::Fields& f) override;
  void awake() override;
  void update() override;

 private:
  engine::Routine lastWords();
};
