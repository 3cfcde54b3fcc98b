#pragma once
// Another name for GPivot, kept so scenes that use it load; it behaves exactly like GPivot.

#include "game/flight/GPivot.h"

namespace game {

class GSurfacePivot : public GPivot {};

}  // namespace game
