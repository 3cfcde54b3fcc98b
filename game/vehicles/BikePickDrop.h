#pragma once
// The pick-up-and-deliver mission on a bike: riding into the "pick" point loads the parcel and
// shows where it goes; riding into the "drop" point completes the mission. Only the player's
// riding counts.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

class BikePickDrop : public engine::Component {
 public:
  engine::Ref<engine::GameObject> pickPoint;
  engine::Ref<engine::GameObject> dropPoint;
  engine::Ref<engine::GameObject> pickedObject;
  engine::Ref<engine::AudioSource> aud;    // not used
  std::shared_ptr<engine::AudioClip> clp;  // not used

  static constexpr int kMissionLevel = 4;

  bool delivered() const { return delivered_; }

  void describe(engine::Fields& f) override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  bool delivered_ = false;  // the drop pays once
};
