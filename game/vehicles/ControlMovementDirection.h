#pragma once
// Which stick axes an on-screen helicopter joystick lets through.

#include <cstdint>

#include "engine/core/Fields.h"

namespace TarnHeli {

enum class ControlMovementDirection : int32_t { Horizontal = 1, Vertical = 2, Both = 3 };
SKYWAY_ENUM(ControlMovementDirection, Horizontal, Vertical, Both)

}  // namespace TarnHeli
