#pragma once
// A marker the mission scenes carry; it does nothing.

#include "engine/core/Component.h"

class GetMissionKorm : public engine::Component {};
