#pragma once
// A target to destroy (an enemy base, a building). A projectile that hits it calls
// destroyEnemyBase: a death sound, the destroyed version in its place, the next target shown,
// and, for the final target, the mission completes 3 s later. A target is destroyed once,
// however many hits arrive in the same step.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TestDestroy : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
  engine::Ref<engine::GameObject> destroyBuilding;  // the destroyed version
  engine::Ref<engine::GameObject> nextTarget;
  bool isFinal = false;

  bool destroyed() const { return destroyed_; }

  void destroyEnemyBase();
  void missionComlete();

  void describe(engine::Fields& f) override;
  void awake() override;

 private:
  bool destroyed_ = false;
};
