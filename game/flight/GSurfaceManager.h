#pragma once
// Another name for GAircraft, kept so scenes that use it load; it behaves exactly like GAircraft.

#include "game/flight/GAircraft.h"

namespace game {

class GSurfaceManager : public GAircraft {};

}  // namespace game
