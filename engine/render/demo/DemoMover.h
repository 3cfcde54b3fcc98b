#pragma once
// Moves its object round a circle and spins it, so the demo shows motion.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class DemoMover : public Component {
 public:
  Vector3 centre{0, 1, 0};
  float radius = 3.0f;
  float degreesPerSecond = 45.0f;

  void describe(Fields& f) override;
  void update() override;

 private:
  float angle_ = 0;
};

}  // namespace engine
