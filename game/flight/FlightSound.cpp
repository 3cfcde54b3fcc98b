#include "game/flight/FlightSound.h"

namespace game {

SKYWAY_REGISTER(FlightSound);

}  // namespace game
