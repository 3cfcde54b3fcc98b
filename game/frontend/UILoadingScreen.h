#pragma once
// An empty placeholder the loading scenes carry.

#include "engine/core/Component.h"

class UILoadingScreen : public engine::Component {};
