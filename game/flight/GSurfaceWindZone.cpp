/*
 * Registers GSurfaceWindZone with GWindBasic declared as its base type.
 */
#include "game/flight/GSurfaceWindZone.h"

namespace game {

SKYWAY_REGISTER(GSurfaceWindZone).base<GWindBasic>();

}  // namespace game
