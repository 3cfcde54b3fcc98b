#pragma once
// The common base of the on-screen controls the vehicles read, so a scene field can hold any.

#include "engine/core/Component.h"

class CommonOnScreenControl : public engine::Component {};
