#pragma once
// The on-foot check-point counter, on the player. It takes the mission point's check points
// (scheme 1) a second after start, shows exactly the next one, and collects each as the player
// walks into it: +10 cash, a short flash, and the mission completes with the last. A police car
// touching the player arrests them.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionLookup.h"

class CheckPointsKorm : public engine::Component {
 public:
  static constexpr int kCashPerCheckPoint = 10;
  static constexpr float kRadius = 50.0f;  // of the radius helpers

  std::vector<engine::Ref<engine::GameObject>> checkPoints;
  engine::Ref<engine::AudioSource> aud;
  std::shared_ptr<engine::AudioClip> clp;
  engine::Ref<engine::GameObject> collectStuff;  // flashed on each collection
  int i = 0;                                     // check points passed
  engine::Ref<engine::Text> checkPointCounter;
  std::vector<engine::Ref<engine::GameObject>> array;  // for the radius helpers

  void Missionpoint();
  void GetInactiveInRadius();
  void GetInactiveFalseInRadius();
  void HideCollectStuff();

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onCollisionEnter(engine::Collision& collision) override;

 private:
  void arrest();

  missions::OnceLog log_;
};
