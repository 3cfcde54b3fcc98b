#pragma once
// The camera auxiliary under its second name; scenes use either.

#include "game/flight/aids/GSCameraAux.h"

namespace game {

class GSCamera : public GSCameraAux {};

}  // namespace game
