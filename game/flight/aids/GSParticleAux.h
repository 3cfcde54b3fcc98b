#pragma once
// An exhaust whose particle emission follows the aircraft's throttle.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class GAircraft;

class GSParticleAux : public engine::Component {
 public:
  engine::Ref<GAircraft> gAircraft;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
};

}  // namespace game
