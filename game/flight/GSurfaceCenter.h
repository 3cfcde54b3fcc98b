#pragma once
// Another name for GCenter, kept so scenes that use it load; it behaves exactly like GCenter.

#include "game/flight/GCenter.h"

namespace game {

class GSurfaceCenter : public GCenter {};

}  // namespace game
