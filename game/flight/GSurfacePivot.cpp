/*
 * Registers GSurfacePivot with GPivot declared as its base type.
 */
#include "game/flight/GSurfacePivot.h"

namespace game {

SKYWAY_REGISTER(GSurfacePivot).base<GPivot>();

}  // namespace game
