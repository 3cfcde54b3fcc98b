#pragma once
// The landing gear under its second name; scenes use either.

#include "game/flight/aids/GLandingGear.h"

namespace game {

class GSWheelAux : public GLandingGear {};

}  // namespace game
