#pragma once
// A placeholder shop entry with no behaviour of its own.

#include "engine/core/Component.h"

class UIShopItem : public engine::Component {};
