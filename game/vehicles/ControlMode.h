#pragma once
// The vehicle control scheme the helicopter is flown with, saved by the scheme chooser.

#include <cstdint>

#include "engine/core/Fields.h"

namespace TarnHeli {

enum class ControlMode : int32_t { buttons = 1, joystick = 2, tilt = 3 };
SKYWAY_ENUM(ControlMode, buttons, joystick, tilt)

}  // namespace TarnHeli
