#pragma once
// Which mesh an object shows. Only built-in primitives so far, each about one unit in size.
#include "engine/core/Component.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };
SKYWAY_ENUM(PrimitiveType, Box, Sphere, Capsule, Cylinder, Plane, Quad)

class MeshFilter : public Component {
 public:
  PrimitiveType mesh = PrimitiveType::Box;

  void describe(Fields& f) override;
};

}  // namespace engine
