#pragma once
// A debugging aid: logs the name of whatever its object collides with.

#include "engine/core/Component.h"

class testingScript : public engine::Component {
 public:
  void onCollisionEnter(engine::Collision& collision) override;
};
