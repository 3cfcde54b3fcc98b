/*
 * Registers the empty component with the engine and adds no behaviour.
 */
#include "game/missions/GetMissionKorm.h"

SKYWAY_REGISTER(GetMissionKorm);
