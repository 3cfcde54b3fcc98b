/*
 * Registers GSurfaceCenter with GCenter declared as its base type.
 */
#include "game/flight/GSurfaceCenter.h"

namespace game {

SKYWAY_REGISTER(GSurfaceCenter).base<GCenter>();

}  // namespace game
