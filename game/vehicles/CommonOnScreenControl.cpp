/*
 * Registers the component type, which adds no behaviour of its own.
 */
#include "game/vehicles/CommonOnScreenControl.h"

SKYWAY_REGISTER(CommonOnScreenControl);
