#include "game/flight/GCenter.h"

namespace game {

SKYWAY_REGISTER(GCenter);

}  // namespace game
