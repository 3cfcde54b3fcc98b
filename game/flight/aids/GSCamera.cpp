/*
 * Registers GSCamera with GSCameraAux as its base, which supplies all of its behaviour.
 */
#include "game/flight/aids/GSCamera.h"

namespace game {

SKYWAY_REGISTER(GSCamera).base<GSCameraAux>();

}  // namespace game
