/*
 * Registers the component type, which adds no fields or methods.
 */
#include "game/shop/UIShopItem.h"

SKYWAY_REGISTER(UIShopItem);
