#pragma once
// The vehicle check-point counter, on a vehicle. While the player drives it, it shows the
// counter and the next check point; each check point the player drives through pays 10 and
// plays the check-point sound, and the last completes the mission. Driving into the final
// point completes the mission whoever drives.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class CheckPointsVehicle : public engine::Component {
 public:
  static constexpr int kCashPerCheckPoint = 10;

  std::vector<engine::Ref<engine::GameObject>> checkPoints;
  engine::Ref<engine::AudioSource> aud;
  std::shared_ptr<engine::AudioClip> clp;
  engine::Ref<engine::GameObject> finalPoint;
  int i = 0;
  engine::Ref<engine::Text> checkPointCounter;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  bool playerDrives() const;
};
