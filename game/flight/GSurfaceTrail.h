#pragma once
// Another name for GTrail, kept so scenes that use it load; it behaves exactly like GTrail.

#include "game/flight/GTrail.h"

namespace game {

class GSurfaceTrail : public GTrail {};

}  // namespace game
