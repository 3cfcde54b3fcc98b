/*
 * Registers GamePlayManager with the engine; the component adds no members.
 */
#include "game/state/GamePlayManager.h"

SKYWAY_REGISTER(GamePlayManager);
