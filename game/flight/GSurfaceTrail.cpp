/*
 * Registers GSurfaceTrail with GTrail declared as its base type.
 */
#include "game/flight/GSurfaceTrail.h"

namespace game {

SKYWAY_REGISTER(GSurfaceTrail).base<GTrail>();

}  // namespace game
