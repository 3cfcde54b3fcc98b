#pragma once
// Centres the driving kit's steering slider when it is let go.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
}

class steerReset : public engine::Component {
 public:
  engine::Ref<engine::Slider> Slider;

  void resetSteer();
  void describe(engine::Fields& f) override;
};
