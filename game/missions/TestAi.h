#pragma once
// A test chaser: its navigation agent heads for the player every frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class NavMeshAgent;
}

class TestAi : public engine::Component {
 public:
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::GameObject> player;

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void start() override;
  void update() override;
};
