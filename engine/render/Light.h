#pragma once
// The scene's directional light; it shines along the object's forward axis.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;
  Color ambientColor{0.35f, 0.38f, 0.45f, 1.0f};

  void describe(Fields& f) override;
};

}  // namespace engine
