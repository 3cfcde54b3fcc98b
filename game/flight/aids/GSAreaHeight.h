#pragma once
// An object whose height follows a viewer above its base height by a fraction: distant
// scenery that rises a little as the camera climbs.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class GSAreaHeight : public engine::Component {
 public:
  float baseHeight = 0;
  float coefHeight = 0.01f;
  engine::Ref<engine::GameObject> viewer;
  engine::Vector3 position{0};

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
};

}  // namespace game
