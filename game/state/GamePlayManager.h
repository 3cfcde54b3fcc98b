#pragma once
// An empty component the gameplay scene carries; it has no behaviour of its own.

#include "engine/core/Component.h"

class GamePlayManager : public engine::Component {};
