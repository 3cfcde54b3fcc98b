#pragma once
// The countdown of a timed mission. Placed on a mission's start object, which the manager shows
// when the mission is accepted, it starts the manager's countdown with its seconds; running
// out fails the mission.

#include "engine/core/Component.h"

class MissionCountdown : public engine::Component {
 public:
  float seconds = 120;

  void describe(engine::Fields& f) override;
  void onEnable() override;

 private:
  bool started_ = false;
};
