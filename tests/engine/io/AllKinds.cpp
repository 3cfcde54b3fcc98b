/*
 * Registers the AllKinds component type, so that scene text can name it.
 */
#include "tests/engine/io/AllKinds.h"

namespace engine::test {
SKYWAY_REGISTER(AllKinds);
}  // namespace engine::test
