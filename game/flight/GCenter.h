#pragma once
// Marks a child of an aircraft as its centre of mass.

#include "engine/core/Component.h"

namespace game {

class GCenter : public engine::Component {};

}  // namespace game
