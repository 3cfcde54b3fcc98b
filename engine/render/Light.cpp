/*
 * Registers the light component and exposes its colours and intensity as fields.
 */
#include "engine/render/Light.h"

namespace engine {

SKYWAY_REGISTER(Light);

void Light::describe(Fields& f) {
  f("color", color)("intensity", intensity)("ambientColor", ambientColor);
}

}  // namespace engine
