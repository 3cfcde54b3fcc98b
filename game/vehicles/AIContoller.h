#pragma once
// The gameplay scene's registry of the live street population: the player, and the counters of
// what walks and drives about with their caps. Spawners raise a counter up to its cap; deaths
// and removals lower it. One per gameplay scene, reached as AIContoller::manager.
//
// Only the pedestrian side lives here so far; the vehicle side joins it with the traffic.

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"

class AIContoller : public engine::Component {
 public:
  static inline engine::InstanceRef<AIContoller> manager;

  // ---- Saved fields.
  int maxHumans = 8;
  int currentHumans = 0;
  engine::Ref<engine::GameObject> player;  // found by the "Player" tag when not set

  void awake() override;
  void onDestroy() override;
  void describe(engine::Fields& f) override;
};
