/*
 * Registers a type that adds nothing to its GLandingGear base.
 */
#include "game/flight/aids/GSWheelAux.h"

namespace game {

SKYWAY_REGISTER(GSWheelAux).base<GLandingGear>();

}  // namespace game
