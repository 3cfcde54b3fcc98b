/*
 * Registers GSurfaceManager with GAircraft declared as its base type.
 */
#include "game/flight/GSurfaceManager.h"

namespace game {

SKYWAY_REGISTER(GSurfaceManager).base<GAircraft>();

}  // namespace game
