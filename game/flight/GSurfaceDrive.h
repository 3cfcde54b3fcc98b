#pragma once
// Another name for GDrive, kept so scenes that use it load; it behaves exactly like GDrive.

#include "game/flight/GDrive.h"

namespace game {

class GSurfaceDrive : public GDrive {};

}  // namespace game
