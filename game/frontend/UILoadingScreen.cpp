/*
 * Registers an empty component type with the engine, without adding behaviour.
 */
#include "game/frontend/UILoadingScreen.h"

SKYWAY_REGISTER(UILoadingScreen);
