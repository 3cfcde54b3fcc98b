#pragma once
// Another name for GWindBasic, kept so scenes that use it load; it behaves exactly like GWindBasic.

#include "game/flight/GWindBasic.h"

namespace game {

class GSurfaceWindZone : public GWindBasic {};

}  // namespace game
