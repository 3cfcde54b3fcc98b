#pragma once
// The common base of every on-screen control (sticks and buttons), so a scene field can hold any.

#include "engine/core/Component.h"

class CommonOnScreenControl : public engine::Component {};
