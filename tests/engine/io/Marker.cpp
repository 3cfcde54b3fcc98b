/*
 * Registers the Marker component type, so that scene text can name it.
 */
#include "tests/engine/io/Marker.h"

namespace engine::test {
SKYWAY_REGISTER(Marker);
}  // namespace engine::test
