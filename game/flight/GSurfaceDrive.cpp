/*
 * Registers GSurfaceDrive with GDrive declared as its base type.
 */
#include "game/flight/GSurfaceDrive.h"

namespace game {

SKYWAY_REGISTER(GSurfaceDrive).base<GDrive>();

}  // namespace game
