/*
 * Registers the completed screen with MissionResultScreen as its base.
 */
#include "game/missions/UICompletedMission.h"

SKYWAY_REGISTER(UICompletedMission).base<MissionResultScreen>();
